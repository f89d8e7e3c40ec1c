#include "TamveloMac/scripts/MacSpeechDeliveryService.h"

#include "Platform/Clock.h"
#include "TamveloCore/L10n.h"

#include <QMetaObject>

namespace tamvelo {

MacSpeechDeliveryService::MacSpeechDeliveryService(QObject* parent) : MacSpeechDeliveryService(Clock::shared(), parent) {}

MacSpeechDeliveryService::MacSpeechDeliveryService(Clock& clock, QObject* parent)
    : QObject(parent), m_engine(Logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("SpeechDelivery")), clock) {
    connect(&m_engine, &SpeechTimerEngine::willChange, this, &MacSpeechDeliveryService::scheduleChanged);
}

void MacSpeechDeliveryService::scheduleChanged() {
    if (m_pending) return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

QString MacSpeechDeliveryService::stateName() const {
    switch (m_engine.state()) {
    case SpeechDeliveryState::idle: return QStringLiteral("idle");
    case SpeechDeliveryState::ready: return QStringLiteral("ready");
    case SpeechDeliveryState::delivering: return QStringLiteral("delivering");
    case SpeechDeliveryState::paused: return QStringLiteral("paused");
    }
    return {};
}

QString MacSpeechDeliveryService::currentTitle() const {
    const auto bullet = m_engine.currentBullet();
    return bullet ? bullet->displayTitle() : QString();
}

QString MacSpeechDeliveryService::currentContent() const {
    const auto bullet = m_engine.currentBullet();
    // The title line already shows an untitled point's content.
    return bullet && bullet->title && !bullet->title->isEmpty() ? bullet->content : QString();
}

QString MacSpeechDeliveryService::upcomingTitle() const {
    const auto bullet = m_engine.upcomingBullet();
    return bullet ? bullet->displayTitle() : QString();
}

int MacSpeechDeliveryService::currentLinkedSlide() const {
    const auto bullet = m_engine.currentBullet();
    return bullet && bullet->linkedSlideNumber ? int(*bullet->linkedSlideNumber) : 0;
}

QString MacSpeechDeliveryService::currentLinkedSlideText() const {
    const int slide = currentLinkedSlide();
    return slide > 0 ? L10n::localized(QStringLiteral("presenter.slide.label"), {qint64(slide)}) : QString();
}

bool MacSpeechDeliveryService::isOverTime() const {
    const auto remaining = m_engine.currentBulletRemainingSeconds();
    return remaining && *remaining < 0;
}

QString MacSpeechDeliveryService::progressText() const {
    if (!m_engine.hasSpeech()) return {};
    return L10n::localized(QStringLiteral("scripts.speech.bulletProgress"),
                           {m_engine.currentBulletIndex() + 1, m_engine.bulletCount()});
}

void MacSpeechDeliveryService::toggle() {
    if (m_engine.state() == SpeechDeliveryState::delivering) m_engine.pause();
    else m_engine.start();
}

}  // namespace tamvelo
