#pragma once
// The signed-in user's side of controlling a presentation another user shares with them: reads
// the presentation's control status, joins the host's control session and asks for control,
// keeps its grant read and alive every 2 s, and while the grant is active sends TVL requests on
// the session's channel and follows the host's state. Failures land in errorMessage and the
// log; nothing throws. Main thread.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/PresentationControlRepository.h"
#include "TamveloDomain/AnyCodableValue.h"
#include "TamveloDomain/TVLJsonRpc.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>

namespace tamvelo {

class Clock;
class RealtimeChannel;

class CoPresenterControlService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(QVariant presentationName READ presentationNameValue NOTIFY changed)
    Q_PROPERTY(QVariant currentSlide READ currentSlideValue NOTIFY changed)
    Q_PROPERTY(QVariant totalSlides READ totalSlidesValue NOTIFY changed)
    Q_PROPERTY(QVariant isPlaying READ isPlayingValue NOTIFY changed)
    Q_PROPERTY(bool canRequestControl READ canRequestControl NOTIFY changed)
    Q_PROPERTY(bool hasPendingRequest READ hasPendingRequest NOTIFY changed)
    Q_PROPERTY(bool isControlling READ isControlling NOTIFY changed)
    // Whether the last status names a live audience session, or a control session.
    Q_PROPERTY(bool hasLiveSession READ hasLiveSession NOTIFY changed)
    Q_PROPERTY(bool hasControlSession READ hasControlSession NOTIFY changed)

public:
    // The grant is read (and heart-beaten) this often while the service follows it.
    static constexpr std::chrono::seconds kGrantPollInterval{2};

    // `client` outlives the service; `clock` (the shared one when null) times the grant poll.
    CoPresenterControlService(BackendClient& client, QString deviceType, Clock* clock = nullptr,
                              QObject* parent = nullptr);
    ~CoPresenterControlService() override;

    const std::optional<PresentationControlStatusDTO>& controlStatus() const { return m_controlStatus; }
    const std::optional<PresentationControlGrantStatusDTO>& grantStatus() const { return m_grantStatus; }
    bool isLoading() const { return m_isLoading; }
    bool isSubscribed() const { return m_isSubscribed; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& presentationName() const { return m_presentationName; }
    std::optional<qint64> currentSlide() const { return m_currentSlide; }
    std::optional<qint64> totalSlides() const { return m_totalSlides; }
    std::optional<bool> isPlaying() const { return m_isPlaying; }
    bool canRequestControl() const;
    bool hasPendingRequest() const;
    bool isControlling() const;
    bool hasLiveSession() const { return m_controlStatus && m_controlStatus->liveSessionId; }
    bool hasControlSession() const { return m_controlStatus && m_controlStatus->controlSessionId; }
    const std::optional<QString>& channelTopic() const { return m_channelTopic; }

    QCoro::Task<> loadStatus(QUuid presentationId, bool showLoading);
    QCoro::Task<> requestControl(QUuid presentationId);
    QCoro::Task<> releaseControl();
    QCoro::Task<> leave();

    // TVL requests on the channel, while the grant is active.
    QCoro::Task<> send(QString method, std::optional<AnyCodableObject> params = std::nullopt);
    QCoro::Task<> next();
    QCoro::Task<> previous();
    QCoro::Task<> start();
    QCoro::Task<> pause();
    QCoro::Task<> resume();

    // For the page: the same operations started as tasks of the service.
    Q_INVOKABLE void loadStatusFor(const QString& presentationId, bool showLoading);
    Q_INVOKABLE void requestControlFor(const QString& presentationId);
    Q_INVOKABLE void releaseControlNow();
    Q_INVOKABLE void nextSlide();
    Q_INVOKABLE void previousSlide();

signals:
    void changed();

private:
    // What "state:request" carries when the service joined the channel.
    struct Payload {
        QString reason;
        TAMVELO_JSON_FIELDS(Payload, reason)
    };

    void applyStatus(const PresentationControlStatusDTO& status);
    void applyGrantStatus(const PresentationControlGrantStatusDTO& grant);
    QCoro::Task<> resetGrant();
    void startGrantPolling(QUuid grantId);
    QCoro::Task<> pollGrant(QUuid grantId);
    void runDetached(std::function<QCoro::Task<>()> body);
    // Runs one of this service's operations from the page; nothing once the service is gone.
    void runOnSelf(QCoro::Task<> (CoPresenterControlService::*operation)());

    QCoro::Task<> subscribe(QString topic);
    QCoro::Task<> unsubscribe();
    QCoro::Task<> requestResync();
    void startListeners(const std::shared_ptr<RealtimeChannel>& channel);
    QCoro::Task<> handleNotification(QJsonObject received);
    QCoro::Task<> handleResponse(QJsonObject received);
    QCoro::Task<> handleRevoke(QJsonObject received);
    QCoro::Task<> handleChannelClosed();
    // Ends control as the host revoked it, and reads the grant again.
    QCoro::Task<> endRevokedControl();
    // Whether a received broadcast was sent by the host of the subscribed session, as the hub
    // stamped it: other members' notices, answers and revokes are not obeyed.
    bool isFromHost(const QJsonObject& received) const;
    void applyStateChanged(const std::optional<AnyCodableObject>& params);
    void handleResponseError(const std::optional<TVLJsonRpcError>& error);

    void setLoading(bool loading);
    void setError(std::optional<QString> message);
    void setSubscribed(bool subscribed);
    void announce() { emit changed(); }

    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QVariant presentationNameValue() const;
    QVariant currentSlideValue() const;
    QVariant totalSlidesValue() const;
    QVariant isPlayingValue() const;

    std::optional<PresentationControlStatusDTO> m_controlStatus;
    std::optional<PresentationControlGrantStatusDTO> m_grantStatus;
    bool m_isLoading = false;
    bool m_isSubscribed = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_presentationName;
    std::optional<qint64> m_currentSlide;
    std::optional<qint64> m_totalSlides;
    std::optional<bool> m_isPlaying;
    BackendClient* m_client;
    Lifetime m_lifetime;  // every request of the service is tied to it
    PresentationControlRepository m_repository;
    Logger m_logger;
    Clock* m_clock;
    std::shared_ptr<RealtimeChannel> m_channel;
    std::optional<QString> m_channelTopic;
    std::optional<QUuid> m_hostUserId;  // of the subscribed session
    TaskHandle m_grantPollTask;
    TaskHandle m_notificationTask;
    TaskHandle m_responseTask;
    TaskHandle m_revokeTask;
    TaskHandle m_closedTask;
    std::vector<TaskHandle> m_detachedTasks;
    QString m_deviceType;
    qint64 m_requestSequence = 0;
};

}  // namespace tamvelo
