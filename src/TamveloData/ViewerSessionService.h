#pragma once
// The audience side of a live session: joins by code or by presentation, mirrors the session
// row over the "session-<ID>" channel, counts the participants over "participants-<ID>",
// keeps the viewer's participant row alive with a heartbeat every 30 s and leaves. The
// presenter uses it too, to follow its own session's count and switches. Every assignment of
// a published field is announced through stateChanged(). Never throws: failures end in
// `error` and the log. GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/LiveSessionDTO.h"

#include <QObject>
#include <QUuid>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class BackendClient;
class Clock;
class LiveSessionRepository;
class RealtimeChannel;
struct JoinSessionResultDTO;

class ViewerSessionService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isJoined READ isJoined NOTIFY stateChanged)
    Q_PROPERTY(QString sessionId READ sessionIdText NOTIFY stateChanged)
    Q_PROPERTY(QString presentationName READ presentationNameText NOTIFY stateChanged)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY stateChanged)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY stateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(bool handRaisingEnabled READ handRaisingEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool handRaisingOpen READ handRaisingOpen NOTIFY stateChanged)
    Q_PROPERTY(bool questionsAllowed READ questionsAllowed NOTIFY stateChanged)
    Q_PROPERTY(bool joiningAllowed READ joiningAllowed NOTIFY stateChanged)
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY stateChanged)
    Q_PROPERTY(qint64 participantCount READ participantCount NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)

public:
    static constexpr int kHeartbeatFailureLimit = 5;
    static constexpr std::chrono::seconds kHeartbeatInterval{30};

    // `client` (the process's backend client) carries the service's requests, tied to its
    // lifetime, and its realtime channels, and outlives the service. `clock` times the
    // heartbeat and the times the service writes (shared when null).
    explicit ViewerSessionService(BackendClient& client, QObject* parent = nullptr, Clock* clock = nullptr);
    ~ViewerSessionService() override;

    bool isJoined() const { return m_isJoined; }
    const std::optional<QUuid>& sessionId() const { return m_sessionId; }
    const std::optional<QUuid>& participantId() const { return m_participantId; }
    const std::optional<QUuid>& presentationId() const { return m_presentationId; }
    const std::optional<QString>& presentationName() const { return m_presentationName; }
    qint64 currentSlide() const { return m_currentSlide; }
    qint64 totalSlides() const { return m_totalSlides; }
    bool isPlaying() const { return m_isPlaying; }
    bool handRaisingEnabled() const { return m_handRaisingEnabled; }
    bool handRaisingOpen() const { return m_handRaisingOpen; }
    bool questionsAllowed() const { return m_questionsAllowed; }
    bool joiningAllowed() const { return m_joiningAllowed; }
    bool sessionEnded() const { return m_sessionEnded; }
    qint64 participantCount() const { return m_participantCount; }
    std::exception_ptr error() const { return m_error; }
    QString errorText() const;

    // Joins by code (sent as given) with the device type's raw value ("macos" on this desktop).
    QCoro::Task<> join(QString code, QString deviceType);
    QCoro::Task<> joinByPresentation(QUuid presentationId, std::optional<QString> deviceType = QStringLiteral("macos"));
    // Leaves the followed session and returns to the defaults, whatever the backend answers.
    QCoro::Task<> leave();
    // The presenter's role over its own session.
    QCoro::Task<> subscribeAsPresenter(LiveSessionDTO session);
    QCoro::Task<> unsubscribePresenter();
    // Publishes the defaults; answers of loads still running are dropped.
    void reset();
    void markSessionEnded();

signals:
    void stateChanged();

private:
    QCoro::Task<> joinWith(QCoro::Task<JoinSessionResultDTO> request, const char* failureLine, const char* operation,
                           std::optional<QUuid> presentationId);
    void applyJoinResult(const JoinSessionResultDTO& result);
    QCoro::Task<> subscribeToRealtime(QUuid sessionId);
    QCoro::Task<bool> subscribeChannels(std::shared_ptr<RealtimeChannel> session,
                                        std::shared_ptr<RealtimeChannel> participants);
    void handleSessionUpdate(const QJsonObject& row);
    QCoro::Task<> refreshParticipantCount();
    QCoro::Task<> rehydrate();
    void startHeartbeat();
    QCoro::Task<> heartbeatLoop(CancellationToken token);
    QCoro::Task<> unsubscribe();
    void cancelRealtimeTasks();
    QString sessionIdText() const;
    QString presentationNameText() const { return m_presentationName.value_or(QString()); }
    template <typename T>
    void publish(T& field, T value) {
        field = std::move(value);
        emit stateChanged();
    }

    bool m_isJoined = false;
    std::optional<QUuid> m_sessionId;
    std::optional<QUuid> m_participantId;
    std::optional<QUuid> m_presentationId;
    std::optional<QString> m_presentationName;
    qint64 m_currentSlide = 1;
    qint64 m_totalSlides = 0;
    bool m_isPlaying = false;
    bool m_handRaisingEnabled = false;
    bool m_handRaisingOpen = false;
    bool m_questionsAllowed = false;
    bool m_joiningAllowed = true;
    bool m_sessionEnded = false;
    qint64 m_participantCount = 0;
    std::exception_ptr m_error;

    // The service's own, tied to its lifetime; shared with its running requests, which unwind
    // after it has gone.
    std::shared_ptr<LiveSessionRepository> m_repository;
    BackendClient& m_client;
    Clock* m_clock;
    Logger m_logger{QStringLiteral("com.tamvelo"), QStringLiteral("ViewerSession")};
    std::shared_ptr<RealtimeChannel> m_sessionChannel;
    std::shared_ptr<RealtimeChannel> m_participantsChannel;
    bool m_isPresenterSubscribed = false;
    TaskHandle m_heartbeatTask;
    std::vector<TaskHandle> m_realtimeTasks;
    // Moves on every reset: loads that started before drop their answers.
    quint64 m_generation = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
