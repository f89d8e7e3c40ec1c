#include "TamveloMac/scripts/MacTeleprompterState.h"

#include "Platform/Log.h"
#include "Platform/OwnerGuard.h"
#include "TamveloData/UserSettingsRepository.h"
#include "TamveloMac/library/LibraryLists.h"

#include <algorithm>
#include <cmath>

namespace tamvelo {
namespace {

std::shared_ptr<UserSettingsRepository>& sharedRepository() {
    static std::shared_ptr<UserSettingsRepository> repository;
    return repository;
}

const Logger& logger() {
    static const Logger log(QStringLiteral("com.tamvelo.macos"), QStringLiteral("Teleprompter"));
    return log;
}

constexpr auto kSaveDelay = std::chrono::seconds(1);

}  // namespace

MacTeleprompterState::MacTeleprompterState(QObject* parent)
    : MacTeleprompterState(sharedRepository(), Clock::shared(), parent) {}

MacTeleprompterState::MacTeleprompterState(std::shared_ptr<UserSettingsRepository> repository, Clock& clock,
                                           QObject* parent)
    : QObject(parent), m_repository(std::move(repository)), m_saveTimer(clock) {}

MacTeleprompterState::~MacTeleprompterState() {
    // Closing within the second after a change still saves it.
    if (!m_saveTimer.isActive() || !m_repository) return;
    m_saveTimer.cancel();
    LibraryLists::startDetached([repository = m_repository, settings = m_settings]() -> QCoro::Task<> {
        try {
            co_await repository->saveTeleprompterSettings(settings);
        } catch (...) {
            logger().error(u"Failed to save teleprompter settings");
        }
    });
}

void MacTeleprompterState::useRepository(std::shared_ptr<UserSettingsRepository> repository) {
    sharedRepository() = std::move(repository);
}

QColor MacTeleprompterState::backgroundColor() const {
    const QColor colour(m_settings.backgroundColor);
    return colour.isValid() ? colour : QColor(QStringLiteral("#0A0A0B"));
}

QColor MacTeleprompterState::textColor() const {
    const QColor colour(m_settings.textColor);
    return colour.isValid() ? colour : QColor(QStringLiteral("#FAFAFA"));
}

QString MacTeleprompterState::speedText() const {
    return QString::number(m_settings.scrollSpeed, 'g', 3) + QChar(0x00D7);
}

void MacTeleprompterState::setIsPlaying(bool playing) {
    if (m_isPlaying == playing) return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}

void MacTeleprompterState::open() {
    if (!m_repository) {
        emit opened();
        return;
    }
    LibraryLists::startDetached([self = OwnerGuard(this), repository = m_repository]() -> QCoro::Task<> {
        try {
            const TeleprompterSettingsDTO stored = co_await repository->fetchTeleprompterSettings();
            // A change made while the read was out wins over what was stored.
            if (!self->m_changedBeforeRead) {
                self->m_settings = stored;
                emit self->settingsChanged();
            }
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            logger().error(u"Failed to load teleprompter settings");
        }
        emit self->opened();
    });
}

void MacTeleprompterState::setScrollSpeed(double speed) {
    if (!std::isfinite(speed)) return;
    TeleprompterSettingsDTO changed = m_settings;
    // Steps of a quarter, so repeated presses never drift.
    changed.scrollSpeed = std::clamp(std::round(speed / kSpeedStep) * kSpeedStep, kMinSpeed, kMaxSpeed);
    changeSettings(changed);
}

void MacTeleprompterState::setFontSize(qint64 points) {
    TeleprompterSettingsDTO changed = m_settings;
    changed.fontSizePt = std::clamp<qint64>(points, 24, 120);
    changeSettings(changed);
}

void MacTeleprompterState::toggleMirror() {
    TeleprompterSettingsDTO changed = m_settings;
    changed.mirrorHorizontal = !changed.mirrorHorizontal;
    changeSettings(changed);
}

void MacTeleprompterState::changeSettings(const TeleprompterSettingsDTO& settings) {
    if (settings == m_settings) return;
    m_settings = settings;
    m_changedBeforeRead = true;
    emit settingsChanged();
    if (!m_repository) return;
    m_saveTimer.start(kSaveDelay, [this] {
        LibraryLists::startDetached([repository = m_repository, settings = m_settings]() -> QCoro::Task<> {
            try {
                co_await repository->saveTeleprompterSettings(settings);
            } catch (const CancellationError&) {
                throw;
            } catch (...) {
                logger().error(u"Failed to save teleprompter settings");
            }
        });
    });
}

}  // namespace tamvelo
