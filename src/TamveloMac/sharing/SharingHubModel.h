#pragma once
// What the sharing hub and its pages read of the main window's sharing service, as plain values:
// the invitations, the received contact requests and the person groups (each with the
// presentations that person shared), and one call per answer. It keeps which answers are still
// running, so that a row stays busy until its call returns. Made by the hub's view with the
// service it is given. Main thread.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>

namespace tamvelo {

class SharingService;
struct SharedWithMeItemDTO;

class SharingHubModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(QVariantList pendingInvitations READ pendingInvitations NOTIFY listsChanged)
    Q_PROPERTY(QVariantList contactRequests READ contactRequests NOTIFY listsChanged)
    Q_PROPERTY(QVariantList personGroups READ personGroups NOTIFY listsChanged)
    Q_PROPERTY(QStringList processing READ processing NOTIFY processingChanged)

public:
    using QObject::QObject;

    QObject* service() const;
    void setService(QObject* service);

    QVariantList pendingInvitations() const;
    QVariantList contactRequests() const;
    QVariantList personGroups() const;
    QStringList processing() const { return QStringList(m_processing.cbegin(), m_processing.cend()); }

    // The answers; each id is busy until its call returns, and a second call meanwhile does nothing.
    Q_INVOKABLE void acceptInvitation(const QString& shareId);
    Q_INVOKABLE void declineInvitation(const QString& shareId);
    Q_INVOKABLE void acceptContactRequest(const QString& requestId);
    Q_INVOKABLE void declineContactRequest(const QString& requestId);
    // Leaves an accepted share; `left` follows once the call returned, whatever its outcome.
    Q_INVOKABLE void leaveShare(const QString& shareId);

    // One shared presentation as the hub's views read it.
    static QVariantMap item(const SharedWithMeItemDTO& item);

signals:
    void serviceChanged();
    void listsChanged();
    void processingChanged();
    void left(const QString& shareId);

private:
    enum class Answer { acceptInvitation, declineInvitation, acceptRequest, declineRequest, leave };
    void answer(Answer what, const QString& id);

    QPointer<SharingService> m_service;
    QSet<QString> m_processing;
};

}  // namespace tamvelo
