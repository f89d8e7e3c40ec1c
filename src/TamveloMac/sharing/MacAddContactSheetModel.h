#pragma once
// The add-contact sheet's state over the window's sharing service: the e-mail search with its
// one outcome ("idle", "found", "notFound", "alreadyContact" or "requestPending"), sending a
// request to the user found (the sheet closes afterwards, whether or not it went through; the
// service keeps the failure), and the signed-in user's contact link for the QR code. Each
// showing of the sheet makes a model of its own. GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/UserSearchResultDTO.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class SharingService;

class MacAddContactSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* sharing READ sharingObject WRITE setSharing NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY changed)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(QString outcome READ outcome NOTIFY changed)
    Q_PROPERTY(QString resultName READ resultName NOTIFY changed)
    Q_PROPERTY(QString resultEmail READ resultEmail NOTIFY changed)
    Q_PROPERTY(QString resultAvatarUrl READ resultAvatarUrl NOTIFY changed)
    Q_PROPERTY(QString resultInitial READ resultInitial NOTIFY changed)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY changed)
    Q_PROPERTY(QString contactLink READ contactLink NOTIFY changed)
public:
    explicit MacAddContactSheetModel(QObject* parent = nullptr);

    // "tamvelo://contact?id=" and the id in its upper-case 36-character form.
    static QString contactLinkFor(const QUuid& userId);

    QObject* sharingObject() const;
    void setSharing(QObject* sharing);
    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    bool canSearch() const { return !m_email.trimmed().isEmpty() && !m_isSearching; }
    bool isSearching() const { return m_isSearching; }
    const QString& outcome() const { return m_outcome; }
    QString resultName() const;
    QString resultEmail() const;
    QString resultAvatarUrl() const;
    QString resultInitial() const;
    bool isAdding() const { return m_isAdding; }
    QString contactLink() const { return m_currentUserId ? contactLinkFor(*m_currentUserId) : QString(); }

    // Fetches the signed-in user's id for the contact link.
    Q_INVOKABLE void appear();
    // Return in the field or the search button; nothing for an address of spaces only.
    Q_INVOKABLE void search();
    Q_INVOKABLE void sendRequest();

signals:
    void changed();
    // The request was answered: the sheet closes.
    void dismissRequested();

private:
    void finishSearch(std::optional<UserSearchResultDTO> user, bool failed);

    QPointer<SharingService> m_sharing;
    QString m_email;
    bool m_isSearching = false;
    QString m_outcome = QStringLiteral("idle");
    std::optional<UserSearchResultDTO> m_result;
    bool m_isAdding = false;
    std::optional<QUuid> m_currentUserId;
    int m_searches = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
