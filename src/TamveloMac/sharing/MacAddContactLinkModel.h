#pragma once
// A contact link ("tamvelo://contact?id=...") the deep-link router took: while the router asks
// for the confirmation, the person is looked up once, shown, and on confirmation asked to be a
// contact through the window's sharing service; the router is reset once the request returns
// or the user cancels. A person who already is a contact, or with a request pending either
// way, is shown as such and not asked again. GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/UserSearchResultDTO.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace tamvelo {

class DeepLinkRouter;
class SharingService;

class MacAddContactLinkModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* router READ routerObject WRITE setRouter NOTIFY changed)
    Q_PROPERTY(QObject* sharing READ sharingObject WRITE setSharing NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool isLookingUp READ isLookingUp NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    // Empty, "alreadyContact" or "requestPending".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    explicit MacAddContactLinkModel(QObject* parent = nullptr);

    QObject* routerObject() const;
    void setRouter(QObject* router);
    QObject* sharingObject() const;
    void setSharing(QObject* sharing);

    bool shown() const;
    bool isLookingUp() const;
    bool found() const { return bool(person()); }
    QString name() const;
    QString email() const;
    QString initial() const { return name().left(1).toUpper(); }
    QString status() const;
    bool canSend() const { return found() && status().isEmpty() && !m_isAdding; }
    bool isAdding() const { return m_isAdding; }
    QString errorText() const;

    Q_INVOKABLE void send();
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    const std::optional<UserSearchResultDTO>& person() const;
    void routerChanged();

    QPointer<DeepLinkRouter> m_router;
    QPointer<SharingService> m_sharing;
    bool m_isAdding = false;
    bool m_lookupStarted = false;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
