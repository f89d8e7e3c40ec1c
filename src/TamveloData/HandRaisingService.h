#pragma once
// Raised hands of a live session, for both sides: a viewer raises and lowers its own hand and
// sees its place in line; the presenter sees the queue, acknowledges, dismisses and clears.
// The queue follows the raised-hands table over the private channel "hands-<ID>". Every
// assignment of a published field is announced through stateChanged(). Never throws:
// failures end in `error` and the log. GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/RaisedHandDTO.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class BackendClient;
class Clock;
class LiveSessionRepository;
class RealtimeChannel;

class HandRaisingService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool myHandRaised READ myHandRaised NOTIFY stateChanged)
    Q_PROPERTY(bool myHandAcknowledged READ myHandAcknowledged NOTIFY stateChanged)
    Q_PROPERTY(qint64 myPosition READ myPosition NOTIFY stateChanged)
    Q_PROPERTY(bool isRaisingHand READ isRaisingHand NOTIFY stateChanged)
    Q_PROPERTY(bool isLoweringHand READ isLoweringHand NOTIFY stateChanged)
    Q_PROPERTY(int raisedCount READ raisedCount NOTIFY stateChanged)
    Q_PROPERTY(QVariantList queue READ queueValue NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)

public:
    // `client` (the process's backend client) carries the service's requests, tied to its
    // lifetime, and its realtime channel, and outlives the service. `clock` gives the times the
    // service writes (shared when null).
    explicit HandRaisingService(BackendClient& client, QObject* parent = nullptr, Clock* clock = nullptr);
    ~HandRaisingService() override;

    bool myHandRaised() const { return m_myHandRaised; }
    bool myHandAcknowledged() const { return m_myHandAcknowledged; }
    qint64 myPosition() const { return m_myPosition; }
    const std::optional<QUuid>& myHandId() const { return m_myHandId; }
    const QList<RaisedHandDTO>& queue() const { return m_queue; }
    std::exception_ptr error() const { return m_error; }
    QString errorText() const;
    bool isRaisingHand() const { return m_isRaisingHand; }
    bool isLoweringHand() const { return m_isLoweringHand; }
    // Entries still raised; acknowledged and dismissed ones do not count.
    int raisedCount() const;

    QCoro::Task<> raiseHand(QUuid sessionId, std::optional<QString> question, std::optional<QString> deviceType);
    QCoro::Task<> lowerHand(QUuid sessionId);
    QCoro::Task<> acknowledge(QUuid handId);
    QCoro::Task<> dismiss(QUuid handId);
    QCoro::Task<> clearAll(QUuid sessionId);
    QCoro::Task<> loadQueue(QUuid sessionId);
    // Does nothing while a channel is held, whatever session it follows.
    QCoro::Task<> subscribe(QUuid sessionId);
    QCoro::Task<> unsubscribe();
    // Back to the defaults; loads still running drop their answers. The channel stays.
    void reset();
    void clearError();

signals:
    void stateChanged();

private:
    QCoro::Task<> subscribeChannel(QUuid sessionId);
    void refreshMyHandState(quint64 read);
    void handleInsertedHand(const RaisedHandDTO& hand);
    void handleUpdatedHand(const RaisedHandDTO& hand);
    void handleDeletedHand(const QUuid& handId);
    void clearMyHand();
    void fail(const std::exception& error, QStringView line);
    void cancelRealtimeTasks();
    QVariantList queueValue() const;
    template <typename T>
    void publish(T& field, T value) {
        field = std::move(value);
        emit stateChanged();
    }

    bool m_myHandRaised = false;
    bool m_myHandAcknowledged = false;
    qint64 m_myPosition = 0;
    std::optional<QUuid> m_myHandId;
    QList<RaisedHandDTO> m_queue;
    std::exception_ptr m_error;
    bool m_isRaisingHand = false;
    bool m_isLoweringHand = false;

    // The service's own, tied to its lifetime; shared with its running requests, which unwind
    // after it has gone.
    std::shared_ptr<LiveSessionRepository> m_repository;
    BackendClient& m_client;
    Logger m_logger{QStringLiteral("com.tamvelo"), QStringLiteral("HandRaising")};
    std::shared_ptr<RealtimeChannel> m_handsChannel;
    bool m_isSubscribing = false;
    std::vector<TaskHandle> m_realtimeTasks;
    // Moves on every reset: loads that started before drop their answers.
    quint64 m_generation = 0;
    // Queue reads started so far, and how many had started when my hand went up: a read that
    // began before cannot know of the hand, so its answer does not lower it.
    quint64 m_queueReads = 0;
    quint64 m_queueReadsBeforeMyHand = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
