#pragma once
// The contacts panel's view of the window's sharing service: one row per person the user knows
// (the service's person groups, in its order) with what the rows and the detail panel show,
// the incoming contact requests with their answers, the requests the user sent that wait for an
// answer, and the selected person. Each answer runs once at a time per request; the service
// reports failures itself. GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/ContactRequestDTO.h"
#include "TamveloData/PersonShareGroup.h"
#include "TamveloData/SentContactRequestDTO.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace tamvelo {

class SharingService;

class MacContactsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* sharing READ sharingObject WRITE setSharing NOTIFY sharingChanged)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requests NOTIFY changed)
    Q_PROPERTY(QVariantList sentRequests READ sentRequests NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString selectedContactId READ selectedContactId WRITE setSelectedContactId NOTIFY changed)
    // The selected person's group, or an empty map when nobody (or nobody still there) is selected.
    Q_PROPERTY(QVariantMap selectedGroup READ selectedGroup NOTIFY changed)
public:
    explicit MacContactsModel(QObject* parent = nullptr);

    // One person as the row and the detail panel show them: personId, name (display name, else
    // e-mail, else "common.unknown"), displayName and email (empty when absent), emailLine (the
    // e-mail only beside a display name), avatarUrl, placeholderSymbol ("link" for the shares
    // that came without a known inviter), initial, countText (empty without presentations),
    // badgeText (always) and presentations.
    static QVariantMap groupRow(const PersonShareGroup& group);
    // One incoming request: id, name (display name, else e-mail, else empty), emailLine, avatarUrl.
    static QVariantMap requestRow(const ContactRequestDTO& request, bool isProcessing);
    // One request the user sent, with the same fields but isProcessing.
    static QVariantMap sentRequestRow(const SentContactRequestDTO& request);

    QObject* sharingObject() const;
    void setSharing(QObject* sharing);
    QVariantList groups() const;
    QVariantList requests() const;
    QVariantList sentRequests() const;
    bool isLoading() const;
    const QString& selectedContactId() const { return m_selectedContactId; }
    void setSelectedContactId(const QString& id);
    QVariantMap selectedGroup() const;

    Q_INVOKABLE void acceptRequest(const QString& requestId);
    Q_INVOKABLE void declineRequest(const QString& requestId);

signals:
    void sharingChanged();
    void changed();

private:
    void answer(const QString& requestId, bool accept);

    QPointer<SharingService> m_sharing;
    QString m_selectedContactId;
    QSet<QString> m_processing;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
