#pragma once
// The presenter's hand-raise queue as the panel draws it: one row per entry of the
// hand-raising service's queue, in its order (place in line, status, name or the participant
// fallback, question, time since the hand went up), and the acknowledge, dismiss and clear-all
// requests, each sent as pressed. The rows follow the service; the time texts follow the clock
// once a second while the panel is shown. GUI thread.
#include "Platform/Clock.h"

#include <QObject>
#include <QUuid>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tamvelo {

class HandRaisingService;

class HandRaiseQueueModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
public:
    HandRaiseQueueModel(HandRaisingService& hands, std::function<std::optional<QUuid>()> sessionId, Clock& clock,
                        QObject* parent = nullptr);
    ~HandRaiseQueueModel() override;

    // Each row: id, positionText ("#3"), status ("raised", "acknowledged", "dismissed"), name,
    // question (empty when none) and timeText.
    QVariantList rows() const;
    bool isEmpty() const;
    bool hasSession() const { return m_sessionId().has_value(); }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void acknowledge(const QString& handId);
    Q_INVOKABLE void dismiss(const QString& handId);
    // The confirmed clear-all: one request for the presenter's session; none without one.
    Q_INVOKABLE void clearAll();

public slots:
    void refresh() { emit changed(); }

signals:
    void changed();

private:
    void tick();

    HandRaisingService& m_hands;
    std::function<std::optional<QUuid>()> m_sessionId;
    Clock& m_clock;
    std::optional<Clock::TimerId> m_tick;
};

}  // namespace tamvelo
