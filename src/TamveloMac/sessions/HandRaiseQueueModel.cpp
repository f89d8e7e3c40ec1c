#include "TamveloMac/sessions/HandRaiseQueueModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloMac/remote/RemoteControlPairingModel.h"

#include <QPointer>

namespace tamvelo {

HandRaiseQueueModel::HandRaiseQueueModel(HandRaisingService& hands, std::function<std::optional<QUuid>()> sessionId,
                                         Clock& clock, QObject* parent)
    : QObject(parent), m_hands(hands), m_sessionId(std::move(sessionId)), m_clock(clock) {
    connect(&m_hands, &HandRaisingService::stateChanged, this, &HandRaiseQueueModel::changed);
}

HandRaiseQueueModel::~HandRaiseQueueModel() { disappear(); }

QVariantList HandRaiseQueueModel::rows() const {
    QVariantList out;
    const QDateTime now = m_clock.now();
    for (const RaisedHandDTO& hand : m_hands.queue()) {
        const char* status = hand.status == HandRaiseStatus::acknowledged ? "acknowledged"
                             : hand.status == HandRaiseStatus::dismissed  ? "dismissed"
                                                                          : "raised";
        out.append(QVariantMap{
            {QStringLiteral("id"), hand.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("positionText"), QStringLiteral("#%1").arg(hand.position)},
            {QStringLiteral("status"), QString::fromLatin1(status)},
            {QStringLiteral("name"), hand.displayName ? *hand.displayName : L10n::localized(QStringLiteral("session.participant"))},
            {QStringLiteral("question"), hand.question.value_or(QString())},
            {QStringLiteral("timeText"), RemoteControlPairingModel::pairedElapsedText(hand.raisedAt, now)}});
    }
    return out;
}

bool HandRaiseQueueModel::isEmpty() const { return m_hands.queue().isEmpty(); }

void HandRaiseQueueModel::appear() {
    if (m_tick) return;
    m_tick = m_clock.schedule(std::chrono::seconds(1), [this] { tick(); });
}

void HandRaiseQueueModel::disappear() {
    if (m_tick) m_clock.cancelScheduled(*m_tick);
    m_tick.reset();
}

void HandRaiseQueueModel::tick() {
    m_tick = m_clock.schedule(std::chrono::seconds(1), [this] { tick(); });
    emit changed();
}

void HandRaiseQueueModel::acknowledge(const QString& handId) {
    const QUuid id(handId);
    if (id.isNull()) return;
    QPointer<HandRaisingService> hands(&m_hands);
    startTask([hands, id](CancellationToken) -> QCoro::Task<> {
        if (hands) co_await hands->acknowledge(id);
    });
}

void HandRaiseQueueModel::dismiss(const QString& handId) {
    const QUuid id(handId);
    if (id.isNull()) return;
    QPointer<HandRaisingService> hands(&m_hands);
    startTask([hands, id](CancellationToken) -> QCoro::Task<> {
        if (hands) co_await hands->dismiss(id);
    });
}

void HandRaiseQueueModel::clearAll() {
    const std::optional<QUuid> session = m_sessionId();
    if (!session) return;
    QPointer<HandRaisingService> hands(&m_hands);
    startTask([hands, id = *session](CancellationToken) -> QCoro::Task<> {
        if (hands) co_await hands->clearAll(id);
    });
}

}  // namespace tamvelo
