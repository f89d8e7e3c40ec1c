#pragma once
#include "Platform/Lifetime.h"
// What the sharing hub and its pages read of the main window's sharing service, as plain values:
// the invitations with one call per answer, and the accepted shares the shared deck's page
// opens and leaves. (The people and their contact requests are the contacts panel's.) It keeps
// which answers are still running, so that a row stays busy until its call returns. Made by the
// hub's view with the service it is given. Main thread.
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
    Q_PROPERTY(QStringList processing READ processing NOTIFY processingChanged)

public:
    using QObject::QObject;

    QObject* service() const;
    void setService(QObject* service);

    QVariantList pendingInvitations() const;
    // The accepted share of that id as the shared deck's page reads it; empty when there is none.
    Q_INVOKABLE QVariantMap acceptedShare(const QString& shareId) const;
    QStringList processing() const { return QStringList(m_processing.cbegin(), m_processing.cend()); }

    // The answers; each id is busy until its call returns, and a second call meanwhile does nothing.
    Q_INVOKABLE void acceptInvitation(const QString& shareId);
    Q_INVOKABLE void declineInvitation(const QString& shareId);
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
    enum class Answer { acceptInvitation, declineInvitation, leave };
    void answer(Answer what, const QString& id);

    QPointer<SharingService> m_service;
    QSet<QString> m_processing;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
