#include "TamveloData/HandRaisingService.h"

#include "Platform/Error.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONCoding.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/UUIDString.h"

#include <QVariantMap>
#include <algorithm>

namespace tamvelo {

namespace {

// A row of a change event; none when it does not decode. Row changes carry the database's
// own timestamps, with fractions, which the backend decoder reads.
std::optional<RaisedHandDTO> decodeHand(const QJsonObject& row) {
    try {
        return sharedJSONDecoder().decodeValue<RaisedHandDTO>(QJsonValue(row));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

}  // namespace

HandRaisingService::HandRaisingService(BackendClient& client, QObject* parent, Clock* clock)
    : QObject(parent), m_client(client) {
    m_repository = std::make_shared<LiveSessionRepository>(client, clock, m_lifetime.token());
}

HandRaisingService::~HandRaisingService() { cancelRealtimeTasks(); }

QString HandRaisingService::errorText() const { return describeFailure(m_error); }

int HandRaisingService::raisedCount() const {
    return int(std::count_if(m_queue.cbegin(), m_queue.cend(),
                             [](const RaisedHandDTO& hand) { return hand.status == HandRaiseStatus::raised; }));
}

QVariantList HandRaisingService::queueValue() const {
    QVariantList list;
    for (const RaisedHandDTO& hand : m_queue) {
        list.append(QVariantMap{{QStringLiteral("id"), upperUUIDString(hand.id)},
                                {QStringLiteral("position"), hand.position},
                                {QStringLiteral("status"), json::rawValue(hand.status)},
                                {QStringLiteral("displayName"), hand.displayName.value_or(QString())},
                                {QStringLiteral("question"), hand.question.value_or(QString())},
                                {QStringLiteral("raisedAt"), hand.raisedAt}});
    }
    return list;
}

void HandRaisingService::fail(const std::exception& error, QStringView line) {
    publish(m_error, std::current_exception());
    m_logger.error(line, describeError(error));
}

void HandRaisingService::clearMyHand() {
    publish(m_myHandRaised, false);
    publish(m_myHandAcknowledged, false);
    publish(m_myHandId, std::optional<QUuid>());
    publish(m_myPosition, qint64(0));
}

QCoro::Task<> HandRaisingService::raiseHand(QUuid sessionId, std::optional<QString> question,
                                            std::optional<QString> deviceType) {
    if (m_isRaisingHand || m_myHandRaised) co_return;
    publish(m_isRaisingHand, true);
    const auto repository = m_repository;
    const quint64 generation = m_generation;
    try {
        const RaiseHandResultDTO result = co_await m_lifetime.guard(repository->raiseHand(sessionId, question, deviceType));
        if (m_generation != generation) co_return;
        m_queueReadsBeforeMyHand = m_queueReads;
        publish(m_myHandRaised, true);
        publish(m_myHandId, std::optional(result.handId));
        publish(m_myPosition, result.position);
        publish(m_error, std::exception_ptr());
        m_logger.info(u"Hand raised, position: %ld", result.position);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        if (m_generation != generation) co_return;
        fail(error, u"Failed to raise hand: %@");
    }
    publish(m_isRaisingHand, false);
}

QCoro::Task<> HandRaisingService::lowerHand(QUuid sessionId) {
    if (m_isLoweringHand || !m_myHandRaised) co_return;
    publish(m_isLoweringHand, true);
    const auto repository = m_repository;
    const quint64 generation = m_generation;
    try {
        co_await m_lifetime.guard(repository->lowerHand(sessionId));
        if (m_generation != generation) co_return;
        clearMyHand();
        publish(m_error, std::exception_ptr());
        m_logger.info(u"Hand lowered");
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        if (m_generation != generation) co_return;
        fail(error, u"Failed to lower hand: %@");
    }
    publish(m_isLoweringHand, false);
}

QCoro::Task<> HandRaisingService::acknowledge(QUuid handId) {
    const auto repository = m_repository;
    try {
        co_await m_lifetime.guard(repository->acknowledgeHand(handId));
        publish(m_error, std::exception_ptr());
        m_logger.info(u"Acknowledged hand: %s", upperUUIDString(handId));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        fail(error, u"Failed to acknowledge hand: %@");
    }
}

QCoro::Task<> HandRaisingService::dismiss(QUuid handId) {
    const auto repository = m_repository;
    try {
        co_await m_lifetime.guard(repository->dismissHand(handId));
        publish(m_error, std::exception_ptr());
        m_logger.info(u"Dismissed hand: %s", upperUUIDString(handId));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        fail(error, u"Failed to dismiss hand: %@");
    }
}

QCoro::Task<> HandRaisingService::clearAll(QUuid sessionId) {
    const auto repository = m_repository;
    try {
        co_await m_lifetime.guard(repository->clearAllHands(sessionId));
        publish(m_queue, QList<RaisedHandDTO>());
        publish(m_error, std::exception_ptr());
        m_logger.info(u"Cleared all hands");
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        fail(error, u"Failed to clear all hands: %@");
    }
}

QCoro::Task<> HandRaisingService::loadQueue(QUuid sessionId) {
    const auto repository = m_repository;
    const quint64 generation = m_generation;
    const quint64 read = ++m_queueReads;
    try {
        QList<RaisedHandDTO> hands = co_await m_lifetime.guard(repository->fetchRaisedHands(sessionId));
        if (m_generation != generation) co_return;
        publish(m_queue, std::move(hands));
        refreshMyHandState(read);
        publish(m_error, std::exception_ptr());
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        if (m_generation == generation) fail(error, u"Failed to load hand queue: %@");
    }
}

void HandRaisingService::refreshMyHandState(quint64 read) {
    if (!m_myHandId) return;
    const auto entry = std::find_if(m_queue.cbegin(), m_queue.cend(),
                                    [&](const RaisedHandDTO& hand) { return hand.id == *m_myHandId; });
    // A read that began before my hand went up may answer after it without the hand.
    if (entry == m_queue.cend() && read <= m_queueReadsBeforeMyHand) return;
    if (entry == m_queue.cend() || entry->status == HandRaiseStatus::dismissed) return clearMyHand();
    publish(m_myHandRaised, true);
    publish(m_myHandAcknowledged, entry->status == HandRaiseStatus::acknowledged);
    publish(m_myPosition, entry->position);
}

void HandRaisingService::handleInsertedHand(const RaisedHandDTO& hand) {
    if (m_queue.contains(hand)) return;
    QList<RaisedHandDTO> queue = m_queue;
    queue.append(hand);
    std::stable_sort(queue.begin(), queue.end(),
                     [](const RaisedHandDTO& a, const RaisedHandDTO& b) { return a.position < b.position; });
    publish(m_queue, std::move(queue));
}

void HandRaisingService::handleUpdatedHand(const RaisedHandDTO& hand) {
    const qsizetype index = m_queue.indexOf(hand);
    if (index >= 0) {
        QList<RaisedHandDTO> queue = m_queue;
        queue[index] = hand;
        publish(m_queue, std::move(queue));
    }
    if (hand.id != m_myHandId) return;
    if (hand.status == HandRaiseStatus::dismissed) return clearMyHand();
    publish(m_myHandAcknowledged, hand.status == HandRaiseStatus::acknowledged);
    publish(m_myPosition, hand.position);
}

void HandRaisingService::handleDeletedHand(const QUuid& handId) {
    QList<RaisedHandDTO> queue = m_queue;
    queue.removeIf([&](const RaisedHandDTO& hand) { return hand.id == handId; });
    publish(m_queue, std::move(queue));
    if (handId == m_myHandId) clearMyHand();
}

QCoro::Task<> HandRaisingService::subscribe(QUuid sessionId) {
    // A subscription still on its way counts as held.
    if (m_handsChannel || m_isSubscribing) co_return;
    m_isSubscribing = true;
    co_await m_lifetime.guard(subscribeChannel(sessionId));
    m_isSubscribing = false;
}

QCoro::Task<> HandRaisingService::subscribeChannel(QUuid sessionId) {
    const QString key = upperUUIDString(sessionId);
    RealtimeChannelOptions options;
    options.isPrivate = true;  // only the session's presenter and participants may join
    auto channel = m_client.channel(QStringLiteral("hands-") + key, options);
    const QString filter = QString(Column::sessionId) + QStringLiteral("=eq.") + key;
    const QString schema = QStringLiteral("public");
    using Stream = AsyncStream<RealtimePostgresChange>;
    auto inserts = std::make_shared<Stream>(
        channel->postgresChanges(RealtimeChangeAction::Insert, schema, Table::sessionRaisedHands, filter));
    auto updates = std::make_shared<Stream>(
        channel->postgresChanges(RealtimeChangeAction::Update, schema, Table::sessionRaisedHands, filter));
    auto deletes = std::make_shared<Stream>(
        channel->postgresChanges(RealtimeChangeAction::Delete, schema, Table::sessionRaisedHands, filter));
    auto statuses = std::make_shared<AsyncStream<RealtimeChannelStatus>>(channel->statusChanges());

    BackendClient& client = m_client;
    std::exception_ptr failure;
    try {
        co_await m_lifetime.guard(channel->subscribe());
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (failure) {
        // Dropped from the client as well, so that a later subscribe makes it anew.
        co_await m_lifetime.guard(client.removeChannel(channel));
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            m_logger.error(u"Failed to subscribe to hands channel: %@", describeError(error));
            reportHandledError(error, QStringLiteral("live-session"), QStringLiteral("hands-subscribe"));
            publish(m_error, failure);
        }
        co_return;
    }
    m_handsChannel = channel;

    // Each change task takes its next event only after the one before is handled, reloads
    // included.
    const auto changeTask = [this, sessionId](std::shared_ptr<Stream> stream, RealtimeChangeAction action) {
        return startTask([this, sessionId, stream, action](CancellationToken token) -> QCoro::Task<> {
            while (const auto change = co_await stream->next(token)) {
                if (action == RealtimeChangeAction::Delete) {
                    // A delete carries the row's key only, which is all it needs.
                    const QUuid id = QUuid::fromString(change->oldRecord.value(QStringLiteral("id")).toString());
                    if (!id.isNull()) {
                        handleDeletedHand(id);
                        continue;
                    }
                }
                const auto hand = action == RealtimeChangeAction::Delete ? std::nullopt : decodeHand(change->record);
                if (!hand) {
                    co_await m_lifetime.guard(loadQueue(sessionId));
                    continue;
                }
                if (action == RealtimeChangeAction::Insert) handleInsertedHand(*hand);
                else handleUpdatedHand(*hand);
            }
        });
    };
    std::vector<TaskHandle> tasks;
    tasks.push_back(changeTask(inserts, RealtimeChangeAction::Insert));
    tasks.push_back(changeTask(updates, RealtimeChangeAction::Update));
    tasks.push_back(changeTask(deletes, RealtimeChangeAction::Delete));
    tasks.push_back(startTask([this, sessionId, statuses](CancellationToken token) -> QCoro::Task<> {
        bool seenSubscribed = false;
        while (const auto status = co_await statuses->next(token)) {
            if (*status != RealtimeChannelStatus::Subscribed) continue;
            if (seenSubscribed) co_await m_lifetime.guard(loadQueue(sessionId));
            seenSubscribed = true;
        }
    }));
    m_realtimeTasks = std::move(tasks);
    co_await m_lifetime.guard(loadQueue(sessionId));
}

void HandRaisingService::cancelRealtimeTasks() {
    for (const TaskHandle& task : m_realtimeTasks) task.cancel();
    m_realtimeTasks.clear();
}

QCoro::Task<> HandRaisingService::unsubscribe() {
    cancelRealtimeTasks();
    auto channel = std::exchange(m_handsChannel, nullptr);
    if (!channel) co_return;
    BackendClient& client = m_client;
    co_await m_lifetime.guard(client.removeChannel(std::move(channel)));
}

void HandRaisingService::reset() {
    ++m_generation;
    publish(m_myHandRaised, false);
    publish(m_myHandAcknowledged, false);
    publish(m_myPosition, qint64(0));
    publish(m_myHandId, std::optional<QUuid>());
    publish(m_isRaisingHand, false);
    publish(m_isLoweringHand, false);
    publish(m_queue, QList<RaisedHandDTO>());
    publish(m_error, std::exception_ptr());
}

void HandRaisingService::clearError() { publish(m_error, std::exception_ptr()); }

}  // namespace tamvelo
