#include "TamveloMac/scripts/MacTeleprompterState.h"

#include "Platform/Log.h"
#include "TamveloData/UserSettingsRepository.h"
#include "TamveloMac/library/lists/LibraryLists.h"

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
    : QObject(parent), m_repository(std::move(repository)), m_saveTimer(clock), m_countdownTimer(clock) {}

MacTeleprompterState::~MacTeleprompterState() {
    if (!m_repository) return;
    // Closed before the stored settings arrived: the changes made meanwhile still land, on top
    // of the stored settings once they are read, as they would have had it stayed open.
    if (!m_changesBeforeRead.empty()) {
        LibraryLists::startDetached([repository = m_repository, changes = std::move(m_changesBeforeRead)]() -> QCoro::Task<> {
            try {
                const TeleprompterSettingsDTO stored = co_await repository->fetchTeleprompterSettings();
                TeleprompterSettingsDTO settings = bounded(stored);
                for (const Change& change : changes) change(settings);
                co_await repository->saveTeleprompterSettings(settings);
            } catch (...) {
                logger().error(u"Failed to save teleprompter changes made before its settings arrived");
            }
        });
        return;
    }
    // Closing within the second after a change still saves it (a save is only ever pending once
    // the stored settings are known).
    if (!m_saveTimer.isActive()) return;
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

QColor MacTeleprompterState::highlightColor() const {
    const QColor colour(m_settings.highlightColor);
    return colour.isValid() ? colour : QColor(QStringLiteral("#FDE047"));
}

TeleprompterSettingsDTO MacTeleprompterState::bounded(TeleprompterSettingsDTO settings) {
    const TeleprompterSettingsDTO& defaults = TeleprompterSettingsDTO::defaultSettings();
    const auto finiteOr = [](double value, double fallback) { return std::isfinite(value) ? value : fallback; };
    settings.scrollSpeed = std::clamp(finiteOr(settings.scrollSpeed, defaults.scrollSpeed), kMinSpeed, kMaxSpeed);
    settings.fontSizePt = std::clamp(settings.fontSizePt, kMinFontSize, kMaxFontSize);
    settings.lineSpacing =
        std::clamp(finiteOr(settings.lineSpacing, defaults.lineSpacing), kMinLineSpacing, kMaxLineSpacing);
    settings.marginPx = std::clamp<qint64>(settings.marginPx, 0, kMaxMargin);
    settings.countdownSeconds = std::clamp<qint64>(settings.countdownSeconds, 0, kMaxCountdownSeconds);
    return settings;
}

QString MacTeleprompterState::speedText() const {
    return QString::number(m_settings.scrollSpeed, 'g', 3) + QChar(0x00D7);
}

void MacTeleprompterState::setIsPlaying(bool playing) {
    if (m_isPlaying == playing) return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}

void MacTeleprompterState::setCountdownRemaining(int seconds) {
    if (m_countdownRemaining == seconds) return;
    m_countdownRemaining = seconds;
    emit countdownRemainingChanged();
}

void MacTeleprompterState::togglePlaying() {
    if (m_isPlaying || m_countdownRemaining > 0) {
        m_countdownTimer.cancel();
        setCountdownRemaining(0);
        setIsPlaying(false);
        return;
    }
    if (m_settings.countdownSeconds <= 0) {
        setIsPlaying(true);
        return;
    }
    setCountdownRemaining(int(m_settings.countdownSeconds));
    m_countdownTimer.start(std::chrono::seconds(1), [this] { countDown(); });
}

void MacTeleprompterState::countDown() {
    setCountdownRemaining(m_countdownRemaining - 1);
    if (m_countdownRemaining > 0) {
        m_countdownTimer.start(std::chrono::seconds(1), [this] { countDown(); });
        return;
    }
    setIsPlaying(true);
}

void MacTeleprompterState::open() { readStored(); }

void MacTeleprompterState::readStored() {
    if (!m_repository) {
        m_storedKnown = true;
        m_changesBeforeRead.clear();
        emit opened();
        return;
    }
    if (m_reading) return;
    m_reading = true;
    LibraryLists::startDetached([this, repository = m_repository]() -> QCoro::Task<> {
        try {
            const TeleprompterSettingsDTO stored = co_await m_lifetime.guard(repository->fetchTeleprompterSettings());
            m_reading = false;
            applyStored(stored);
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            logger().error(u"Failed to load teleprompter settings");
            m_reading = false;
        }
        emit opened();
    });
}

void MacTeleprompterState::applyStored(const TeleprompterSettingsDTO& stored) {
    m_storedKnown = true;
    TeleprompterSettingsDTO settings = bounded(stored);
    for (const Change& change : m_changesBeforeRead) change(settings);
    const bool changedMeanwhile = !m_changesBeforeRead.empty();
    m_changesBeforeRead.clear();
    m_settings = settings;
    emit settingsChanged();
    if (changedMeanwhile) scheduleSave();
}

void MacTeleprompterState::setScrollSpeed(double speed) {
    if (!std::isfinite(speed)) return;
    // Steps of a quarter, so repeated presses never drift.
    const double stepped = std::clamp(std::round(speed / kSpeedStep) * kSpeedStep, kMinSpeed, kMaxSpeed);
    change([stepped](TeleprompterSettingsDTO& settings) { settings.scrollSpeed = stepped; });
}

void MacTeleprompterState::setFontSize(qint64 points) {
    const qint64 size = std::clamp(points, kMinFontSize, kMaxFontSize);
    change([size](TeleprompterSettingsDTO& settings) { settings.fontSizePt = size; });
}

void MacTeleprompterState::toggleMirror() {
    const bool mirrored = !m_settings.mirrorHorizontal;
    change([mirrored](TeleprompterSettingsDTO& settings) { settings.mirrorHorizontal = mirrored; });
}

void MacTeleprompterState::change(const Change& change) {
    TeleprompterSettingsDTO changed = m_settings;
    change(changed);
    if (changed == m_settings) return;
    m_settings = changed;
    emit settingsChanged();
    if (m_storedKnown) {
        scheduleSave();
        return;
    }
    m_changesBeforeRead.push_back(change);
    readStored();  // after a failed read, the next change tries again
}

void MacTeleprompterState::scheduleSave() {
    if (!m_repository || !m_storedKnown) return;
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
