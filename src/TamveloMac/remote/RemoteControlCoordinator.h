#pragma once
// The host side of remote control over the backend. It owns at most one control session:
// starts it through the transport, joins its private channel with the request handler,
// attaches a state broadcaster, polls the pairing and the grants every 2 seconds, revokes the
// session at its expiry or on request, approves, revokes and releases grants, and answers
// every remote request (session and grant checked first, then the idempotency cache, then
// the engine). Publishes its status, the pacing sections and the session's grants. One per
// main window, created on first use. Main thread only.
#include "Platform/Clock.h"
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/PresentationControlGrantStatusDTO.h"
#include "TamveloData/RemoteControlSubscription.h"
#include "TamveloDomain/PresentationControlEnvelopes.h"
#include "TamveloDomain/RemoteControlSession.h"
#include "TamveloServices/PresentationSection.h"
#include "TamveloServices/RemoteControlIdempotencyCache.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class BackendClient;
class PresentationControlRepository;
class PresentationControlService;
class PresenterContentCoordinator;
class RemoteControlStateBroadcaster;
class RemoteControlTransport;

class RemoteControlCoordinator final : public QObject {
    Q_OBJECT
    // "idle", "starting", "active", "paired", "revoking" or "error".
    Q_PROPERTY(QString statusName READ statusName NOTIFY changed)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(QString pairingCode READ pairingCode NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // The last failed approve, revoke or release; the session goes on.
    Q_PROPERTY(QString grantErrorMessage READ grantErrorMessage NOTIFY changed)
    Q_PROPERTY(int controlGrantCount READ controlGrantCount NOTIFY changed)

public:
    struct Status {
        enum class Kind { active, paired, error, idle, starting, revoking };
        Kind kind = Kind::idle;
        std::optional<RemoteControlSession> session;  // active and paired
        QDateTime pairedAt;                           // paired
        QString message;                              // error

        static Status idle() { return {}; }
        static Status starting() { return {Kind::starting, {}, {}, {}}; }
        static Status revoking() { return {Kind::revoking, {}, {}, {}}; }
        static Status active(RemoteControlSession session) { return {Kind::active, std::move(session), {}, {}}; }
        static Status paired(RemoteControlSession session, QDateTime at) {
            return {Kind::paired, std::move(session), std::move(at), {}};
        }
        static Status error(QString message) { return {Kind::error, {}, {}, std::move(message)}; }
        friend bool operator==(const Status&, const Status&) = default;
    };

    static constexpr qsizetype kIdempotencyCapacity = 64;
    static constexpr std::chrono::seconds kPollInterval{2};

    // `presenterContent` is the window's (one over `pcs` and `client` is made when null); it
    // must outlive the coordinator. `clock` times the polls, the expiry and the routing.
    RemoteControlCoordinator(BackendClient& client, PresentationControlService& pcs,
                             PresenterContentCoordinator* presenterContent = nullptr, Clock& clock = Clock::shared(),
                             QObject* parent = nullptr);
    ~RemoteControlCoordinator() override;

    const Status& status() const { return m_status; }
    const std::vector<PresentationSection>& sections() const { return m_sections; }
    // Every write goes to the session's broadcaster.
    void setSections(std::vector<PresentationSection> sections);
    const QList<PresentationControlGrantStatusDTO>& controlGrants() const { return m_controlGrants; }
    PresenterContentCoordinator& presenterContent() const { return *m_presenterContent; }

    // Failures end in the status; neither throws.
    QCoro::Task<> startSession(std::optional<QUuid> presentationSessionId, std::optional<QUuid> presentationId,
                               std::optional<QUuid> liveSessionId);
    QCoro::Task<> revokeSession();

    // Grants. A failure is published on its own (grantErrorMessage) and the session goes on;
    // a revoke is told to its controller even when the backend failed to record it.
    std::optional<PresentationControlGrantStatusDTO> activeGrant() const;
    QList<PresentationControlGrantStatusDTO> pendingRequests() const;
    QCoro::Task<> approveRequest(PresentationControlGrantStatusDTO grant);
    QCoro::Task<> revokeGrant(PresentationControlGrantStatusDTO grant);
    QCoro::Task<> releaseGrant(PresentationControlGrantStatusDTO grant);
    QCoro::Task<> refreshGrants(QUuid controlSessionId);

    // The session of an active or paired status: the one whose requests are executed.
    std::optional<RemoteControlSession> activeSession() const { return m_status.session; }
    // The session started in the backend and not yet revoked, so that it can still be ended.
    const std::optional<RemoteControlSession>& heldSession() const { return m_session; }
    // Answers one remote request; never throws.
    QCoro::Task<TVLJsonRpcResponse> routeRequest(PresentationControlCommandEnvelope envelope);

    QString statusName() const;
    bool hasSession() const { return m_status.session.has_value(); }
    QString pairingCode() const { return m_status.session ? m_status.session->pairingCode : QString(); }
    QString errorMessage() const { return m_status.message; }
    const QString& grantErrorMessage() const { return m_grantError; }
    int controlGrantCount() const { return int(m_controlGrants.size()); }

signals:
    // Any change of the published state, the presenter content's included.
    void changed();

private:
    class NotificationSink;

    void setStatus(Status status);
    bool isGrantActive(const PresentationControlCommandEnvelope& envelope,
                       const std::optional<RemoteControlSession>& session) const;
    QCoro::Task<> revokeTheSession(RemoteControlSession session);
    // Leaves the channel and ends the broadcaster, the polls and the expiry.
    QCoro::Task<> tearDownSessionParts();
    // Forgets the session: cache, presenter content, grants.
    void forgetSession();
    RemoteControlSubscription::RequestHandler requestHandler();
    void scheduleExpiry(QDateTime expiresAt, QUuid sessionId);
    void startPairedPoll(RemoteControlSession session);
    void startGrantPoll(RemoteControlSession session);
    void markPaired(const RemoteControlSession& session, QDateTime at);
    void failGrantOperation(const char* metric, const QString& description);
    void setGrantError(QString message);
    // Revokes or releases a grant in the backend, then tells its controller and reloads.
    QCoro::Task<> endGrant(PresentationControlGrantStatusDTO grant, bool isRevoke);
    QCoro::Task<> sendGrantEnd(QUuid controlGrantId, bool isRevoke);
    // Whether `controlSessionId` is the session held now (started and not yet revoked).
    bool holdsSession(QUuid controlSessionId) const;
    QCoro::Task<> broadcastRevoke(std::optional<QUuid> grantId);

    PresentationControlService& m_pcs;
    Clock& m_clock;
    Status m_status;
    std::vector<PresentationSection> m_sections;
    QList<PresentationControlGrantStatusDTO> m_controlGrants;
    std::unique_ptr<PresenterContentCoordinator> m_ownPresenterContent;
    PresenterContentCoordinator* m_presenterContent;
    std::unique_ptr<RemoteControlTransport> m_transport;
    std::unique_ptr<PresentationControlRepository> m_controlRepository;
    RemoteControlIdempotencyCache m_idempotencyCache{kIdempotencyCapacity};
    Logger m_logger{QStringLiteral("com.tamvelo.macos"), QStringLiteral("RemoteControlCoordinator")};
    std::unique_ptr<RemoteControlSubscription> m_subscription;
    std::shared_ptr<NotificationSink> m_notificationSink;
    std::unique_ptr<RemoteControlStateBroadcaster> m_broadcaster;
    TaskHandle m_expirationTask;
    TaskHandle m_pairedPollTask;
    TaskHandle m_grantPollTask;
    std::optional<TaskHandle> m_revokeInFlight;
    std::optional<RemoteControlSession> m_session;
    std::optional<QUuid> m_activeRemoteGrantId;
    bool m_hasLoadedControlGrants = false;
    QString m_grantError;
    // Grants the presenter revoked while the backend failed to: refused here all the same.
    QSet<QUuid> m_revokedHere;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
