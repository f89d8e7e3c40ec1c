#include "TamveloData/ViewerSessionService.h"

#include "Platform/Error.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Clock.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/UUIDString.h"

#include <cmath>

namespace tamvelo {

namespace {

const QString kPublic = QStringLiteral("public");
const QString kLiveSessionFeature = QStringLiteral("live-session");

// Only the session's presenter and participants may join these topics.
RealtimeChannelOptions privateChannel() {
    RealtimeChannelOptions options;
    options.isPrivate = true;
    return options;
}

// An integer column as the row change carries it: a whole number, or a fraction cut toward
// zero; anything else (or a number no 64-bit integer holds) is no value.
std::optional<qint64> integerColumn(const QJsonObject& row, const QString& key) {
    const QJsonValue value = row.value(key);
    if (!value.isDouble()) return std::nullopt;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) return std::nullopt;
    return qint64(number);
}

std::optional<bool> boolColumn(const QJsonObject& row, const QString& key) {
    const QJsonValue value = row.value(key);
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

}  // namespace

ViewerSessionService::ViewerSessionService(BackendClient& client, QObject* parent, Clock* clock)
    : QObject(parent), m_client(client), m_clock(clock) {
    m_repository = std::make_shared<LiveSessionRepository>(client, clock, m_lifetime.token());
}

ViewerSessionService::~ViewerSessionService() {
    m_heartbeatTask.cancel();
    cancelRealtimeTasks();
}

QString ViewerSessionService::errorText() const { return describeFailure(m_error); }

QString ViewerSessionService::sessionIdText() const { return m_sessionId ? upperUUIDString(*m_sessionId) : QString(); }

QCoro::Task<> ViewerSessionService::join(QString code, QString deviceType) {
    if (m_isJoined) co_return;
    const auto repository = m_repository;
    co_await joinWith(repository->joinSession(code, deviceType), "Failed to join session: %@", "join", std::nullopt);
}

QCoro::Task<> ViewerSessionService::joinByPresentation(QUuid presentationId, std::optional<QString> deviceType) {
    if (m_isJoined) co_return;
    const auto repository = m_repository;
    co_await joinWith(repository->joinByPresentation(presentationId, deviceType),
                      "Failed to join session by presentation: %@", "join-by-presentation", presentationId);
}

QCoro::Task<> ViewerSessionService::joinWith(QCoro::Task<JoinSessionResultDTO> request, const char* failureLine,
                                             const char* operation, std::optional<QUuid> presentationId) {
    std::optional<JoinSessionResultDTO> result;
    try {
        result = co_await m_lifetime.guard(std::move(request));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& failure) {
        publish(m_error, std::current_exception());
        m_logger.error(QString::fromLatin1(failureLine), describeError(failure));
        reportHandledError(failure, kLiveSessionFeature, QString::fromLatin1(operation));
        co_return;
    }
    applyJoinResult(*result);
    co_await m_lifetime.guard(subscribeToRealtime(result->sessionId));
    if (m_error) {
        publish(m_isJoined, false);
        co_return;
    }
    publish(m_isJoined, true);
    startHeartbeat();
    if (presentationId) m_logger.info(u"Joined session for presentation: %s", upperUUIDString(*presentationId));
    else m_logger.info(u"Joined session: %s", upperUUIDString(result->sessionId));
}

void ViewerSessionService::applyJoinResult(const JoinSessionResultDTO& result) {
    publish(m_sessionId, std::optional(result.sessionId));
    publish(m_participantId, std::optional(result.participantId));
    publish(m_presentationId, std::optional(result.presentationId));
    publish(m_presentationName, result.presentationName);
    publish(m_currentSlide, result.currentSlide);
    publish(m_totalSlides, result.totalSlides.value_or(0));
    publish(m_isPlaying, result.isPlaying);
    publish(m_handRaisingEnabled, result.handRaisingEnabled);
    publish(m_questionsAllowed, result.questionsAllowed);
    publish(m_handRaisingOpen, result.handRaisingOpen);
    publish(m_sessionEnded, false);
    publish(m_error, std::exception_ptr());
}

QCoro::Task<> ViewerSessionService::subscribeToRealtime(QUuid sessionId) {
    const QString key = upperUUIDString(sessionId);
    const QString filter = QStringLiteral("=eq.") + key;
    using Changes = AsyncStream<RealtimePostgresChange>;
    std::shared_ptr<RealtimeChannel> sessionChannel, participantsChannel;
    std::shared_ptr<Changes> updates, inserts, deletes;
    try {
        sessionChannel = m_client.channel(QStringLiteral("session-") + key, privateChannel());
        updates = std::make_shared<Changes>(sessionChannel->postgresChanges(
            RealtimeChangeAction::Update, kPublic, Table::presentationLiveSessions, QStringLiteral("id") + filter));
        participantsChannel = m_client.channel(QStringLiteral("participants-") + key, privateChannel());
        const QString bySession = QString(Column::sessionId) + filter;
        inserts = std::make_shared<Changes>(participantsChannel->postgresChanges(
            RealtimeChangeAction::Insert, kPublic, Table::sessionParticipants, bySession));
        deletes = std::make_shared<Changes>(participantsChannel->postgresChanges(
            RealtimeChangeAction::Delete, kPublic, Table::sessionParticipants, bySession));
    } catch (const std::exception& error) {
        // The channels are being joined by an earlier request of this client, which keeps them.
        m_logger.error(u"Failed to subscribe to realtime channels: %@", describeError(error));
        reportHandledError(error, kLiveSessionFeature, QStringLiteral("realtime-subscribe"));
        publish(m_error, std::current_exception());
        co_return;
    }
    auto statuses = std::make_shared<AsyncStream<RealtimeChannelStatus>>(sessionChannel->statusChanges());

    const bool subscribed = co_await m_lifetime.guard(subscribeChannels(sessionChannel, participantsChannel));
    if (!subscribed) co_return;
    m_sessionChannel = sessionChannel;
    m_participantsChannel = participantsChannel;

    std::vector<TaskHandle> tasks;
    // The tasks end with the service (their tokens are cancelled as it goes).
    tasks.push_back(startTask([this, updates](CancellationToken token) -> QCoro::Task<> {
        while (const auto change = co_await updates->next(token)) handleSessionUpdate(change->record);
    }));
    for (const auto& stream : {inserts, deletes}) {
        tasks.push_back(startTask([this, stream](CancellationToken token) -> QCoro::Task<> {
            while (const auto change = co_await stream->next(token)) co_await m_lifetime.guard(refreshParticipantCount());
        }));
    }
    tasks.push_back(startTask([this, statuses](CancellationToken token) -> QCoro::Task<> {
        bool seenSubscribed = false;
        while (const auto status = co_await statuses->next(token)) {
            if (*status != RealtimeChannelStatus::Subscribed) continue;
            if (seenSubscribed) co_await m_lifetime.guard(rehydrate());
            seenSubscribed = true;
        }
    }));
    m_realtimeTasks = std::move(tasks);
    co_await m_lifetime.guard(refreshParticipantCount());
}

QCoro::Task<bool> ViewerSessionService::subscribeChannels(std::shared_ptr<RealtimeChannel> session,
                                                          std::shared_ptr<RealtimeChannel> participants) {
    std::exception_ptr failure;
    try {
        co_await m_lifetime.guard(session->subscribe());
        co_await m_lifetime.guard(participants->subscribe());
        co_return true;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // Removed, so that a later subscription makes the channels anew.
    BackendClient& client = m_client;
    co_await m_lifetime.guard(client.removeChannel(session));
    co_await m_lifetime.guard(client.removeChannel(participants));
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        m_logger.error(u"Failed to subscribe to realtime channels: %@", describeError(error));
        reportHandledError(error, kLiveSessionFeature, QStringLiteral("realtime-subscribe"));
    }
    publish(m_error, failure);
    co_return false;
}

void ViewerSessionService::handleSessionUpdate(const QJsonObject& row) {
    if (const auto value = integerColumn(row, QStringLiteral("current_slide"))) publish(m_currentSlide, *value);
    if (const auto value = boolColumn(row, QStringLiteral("is_playing"))) publish(m_isPlaying, *value);
    if (const auto value = integerColumn(row, QStringLiteral("total_slides"))) publish(m_totalSlides, *value);
    if (const QJsonValue name = row.value(QStringLiteral("presentation_name")); name.isString())
        publish(m_presentationName, std::optional(name.toString()));
    if (const auto value = boolColumn(row, QStringLiteral("joining_allowed"))) publish(m_joiningAllowed, *value);
    if (const auto value = boolColumn(row, QStringLiteral("hand_raising_enabled"))) publish(m_handRaisingEnabled, *value);
    if (const auto value = boolColumn(row, QStringLiteral("questions_allowed"))) publish(m_questionsAllowed, *value);
    if (const auto value = boolColumn(row, QStringLiteral("hand_raising_open"))) publish(m_handRaisingOpen, *value);
    if (row.value(QStringLiteral("ended_at")).isString()) markSessionEnded();
}

QCoro::Task<> ViewerSessionService::refreshParticipantCount() {
    if (!m_sessionId) co_return;
    const quint64 generation = m_generation;
    const auto repository = m_repository;
    try {
        const qint64 count = co_await m_lifetime.guard(repository->countParticipants(*m_sessionId));
        if (m_generation == generation) publish(m_participantCount, count);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        m_logger.error(u"Failed to refresh participant count: %@", describeError(error));
    }
}

QCoro::Task<> ViewerSessionService::rehydrate() {
    if (!m_sessionId) co_return;
    const quint64 generation = m_generation;
    const auto repository = m_repository;
    std::optional<LiveSessionDTO> row;
    try {
        row = co_await m_lifetime.guard(repository->fetchSession(*m_sessionId));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        m_logger.error(u"Re-hydrate after reconnect failed: %@", describeError(error));
        co_return;
    }
    if (m_generation != generation) co_return;
    if (!row) {
        markSessionEnded();
        co_return;
    }
    publish(m_currentSlide, row->currentSlide);
    publish(m_isPlaying, row->isPlaying);
    publish(m_totalSlides, row->totalSlides);
    publish(m_presentationName, row->presentationName);
    publish(m_joiningAllowed, row->joiningAllowed);
    publish(m_handRaisingEnabled, row->handRaisingEnabled);
    publish(m_questionsAllowed, row->questionsAllowed);
    publish(m_handRaisingOpen, row->handRaisingOpen);
    co_await m_lifetime.guard(refreshParticipantCount());
}

void ViewerSessionService::startHeartbeat() {
    m_heartbeatTask.cancel();
    m_heartbeatTask = startTask([this](CancellationToken token) -> QCoro::Task<> {
        co_await m_lifetime.guard(heartbeatLoop(std::move(token)));
    });
}

QCoro::Task<> ViewerSessionService::heartbeatLoop(CancellationToken token) {
    const auto repository = m_repository;
    int failures = 0;
    Clock& clock = m_clock ? *m_clock : Clock::shared();
    while (!token.isCancelled()) {
        co_await clock.sleep(kHeartbeatInterval, token);
        if (token.isCancelled() || !m_participantId) co_return;
        try {
            co_await m_lifetime.guard(repository->heartbeat(*m_participantId));
            failures = 0;
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            if (token.isCancelled()) co_return;
            ++failures;
            m_logger.error(u"Heartbeat failed (%ld/%ld): %@", failures, kHeartbeatFailureLimit, describeError(error));
            if (failures >= kHeartbeatFailureLimit) {
                m_logger.error(u"Heartbeat lost after %ld failures, marking session ended", kHeartbeatFailureLimit);
                markSessionEnded();
                co_return;
            }
        }
    }
}

void ViewerSessionService::markSessionEnded() {
    publish(m_sessionEnded, true);
    publish(m_isPlaying, false);
    // This may run inside the heartbeat task itself: its handle is dropped, and the task ends
    // on its own right after.
    TaskHandle heartbeat = std::exchange(m_heartbeatTask, TaskHandle());
    heartbeat.cancel();
    startTask([this](CancellationToken) -> QCoro::Task<> { co_await m_lifetime.guard(unsubscribe()); });
}

QCoro::Task<> ViewerSessionService::leave() {
    if (!m_sessionId) co_return;
    const QUuid sessionId = *m_sessionId;
    const auto repository = m_repository;
    std::exchange(m_heartbeatTask, TaskHandle()).cancel();
    co_await m_lifetime.guard(unsubscribe());
    try {
        co_await m_lifetime.guard(repository->leaveSession(sessionId));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        m_logger.error(u"Failed to leave session cleanly: %@", describeError(error));
    }
    reset();
    m_logger.info(u"Left session");
}

void ViewerSessionService::cancelRealtimeTasks() {
    for (const TaskHandle& task : m_realtimeTasks) task.cancel();
    m_realtimeTasks.clear();
}

QCoro::Task<> ViewerSessionService::unsubscribe() {
    cancelRealtimeTasks();
    BackendClient& client = m_client;
    auto session = std::exchange(m_sessionChannel, nullptr);
    auto participants = std::exchange(m_participantsChannel, nullptr);
    if (session) co_await client.removeChannel(std::move(session));
    if (participants) co_await client.removeChannel(std::move(participants));
}

void ViewerSessionService::reset() {
    ++m_generation;
    publish(m_isJoined, false);
    publish(m_sessionId, std::optional<QUuid>());
    publish(m_participantId, std::optional<QUuid>());
    publish(m_presentationId, std::optional<QUuid>());
    publish(m_presentationName, std::optional<QString>());
    publish(m_currentSlide, qint64(1));
    publish(m_totalSlides, qint64(0));
    publish(m_isPlaying, false);
    publish(m_handRaisingEnabled, false);
    publish(m_handRaisingOpen, false);
    publish(m_questionsAllowed, false);
    publish(m_joiningAllowed, true);
    publish(m_sessionEnded, false);
    publish(m_participantCount, qint64(0));
    publish(m_error, std::exception_ptr());
}

QCoro::Task<> ViewerSessionService::subscribeAsPresenter(LiveSessionDTO session) {
    if (m_isPresenterSubscribed) co_return;
    m_isPresenterSubscribed = true;
    publish(m_sessionId, std::optional(session.id));
    publish(m_presentationName, session.presentationName);
    publish(m_totalSlides, session.totalSlides);
    publish(m_joiningAllowed, session.joiningAllowed);
    publish(m_handRaisingEnabled, session.handRaisingEnabled);
    publish(m_questionsAllowed, session.questionsAllowed);
    publish(m_handRaisingOpen, session.handRaisingOpen);
    publish(m_participantCount, qint64(0));
    publish(m_sessionEnded, false);
    publish(m_error, std::exception_ptr());
    co_await subscribeToRealtime(session.id);
}

QCoro::Task<> ViewerSessionService::unsubscribePresenter() {
    m_isPresenterSubscribed = false;
    co_await m_lifetime.guard(unsubscribe());
    reset();
}

}  // namespace tamvelo
