#include "TamveloCore/PrivacyLogger.h"

#include "Platform/Error.h"
#include "TamveloCore/GraphemeText.h"

#include <QUuid>
#include <mutex>
#include <utility>

namespace tamvelo {
namespace {

// The shared loggers are made once and never destroyed, so that lines written while the
// process ends still find them.
const PrivacyLogger* makeShared(const char* category) {
    return new PrivacyLogger(QStringLiteral("com.tamvelo"), QString::fromLatin1(category));
}

struct ForwarderSlot {
    std::mutex errorHandlerLock;
    ErrorForwarder forwarder;
};

ForwarderSlot& forwarderSlot() {
    static ForwarderSlot* const slot = new ForwarderSlot;
    return *slot;
}

}  // namespace

PrivacyLogger::PrivacyLogger(const QString& subsystem, const QString& category)
    : m_logger(subsystem, category), m_category(category) {}

const PrivacyLogger& PrivacyLogger::auth() {
    static const PrivacyLogger* const instance = makeShared("Auth");
    return *instance;
}
const PrivacyLogger& PrivacyLogger::ble() {
    static const PrivacyLogger* const instance = makeShared("BLE");
    return *instance;
}
const PrivacyLogger& PrivacyLogger::localization() {
    static const PrivacyLogger* const instance = makeShared("Localization");
    return *instance;
}
const PrivacyLogger& PrivacyLogger::presentation() {
    static const PrivacyLogger* const instance = makeShared("Presentation");
    return *instance;
}
const PrivacyLogger& PrivacyLogger::teleprompter() {
    static const PrivacyLogger* const instance = makeShared("Teleprompter");
    return *instance;
}
const PrivacyLogger& PrivacyLogger::sync() {
    static const PrivacyLogger* const instance = makeShared("Sync");
    return *instance;
}

std::uint32_t PrivacyLogger::stableHash(const QString& text) {
    std::uint32_t h = 5381;
    for (const char byte : text.toUtf8()) h = h * 33u + static_cast<unsigned char>(byte);
    return h;
}

QString PrivacyLogger::redactUserId(const QString& userId) {
    if (userId.isEmpty()) return QStringLiteral("<empty>");
    return QStringLiteral("<hash:%1>").arg(stableHash(firstGraphemes(userId, 8)));
}

QString PrivacyLogger::redactUuid(const QUuid& uuid) {
    return QStringLiteral("...") + uuid.toString(QUuid::WithoutBraces).toUpper().right(8);
}

QString PrivacyLogger::redactEmail(const QString& email) {
    const qsizetype at = email.indexOf(u'@');
    if (at < 0) return QStringLiteral("<invalid-email>");
    const QString local = email.left(at);
    const QString domain = email.mid(at);
    if (graphemeCount(local) < 3) return QStringLiteral("**") + domain;
    return firstGraphemes(local, 1) + QStringLiteral("***") + lastGraphemes(local, 1) + domain;
}

void PrivacyLogger::error(const QString& message, const std::exception& error, const ErrorContext& context) const {
    if (m_logger.isEnabled(LogLevel::Error))
        m_logger.error(u"%{public}s: %{public}s", message, errorTypeName(error));
    // Called outside the lock: a forwarder may log or replace itself.
    if (const ErrorForwarder forwarder = currentErrorForwarder()) forwarder(error, context);
}

void PrivacyLogger::writeRedacted(LogLevel level, const LazyText& message) const {
    const QString text = message ? message() : QString();
    m_logger.write(level, u"%s: <redacted>", text);
}

void PrivacyLogger::debugRedacted(const LazyText& message, const LazyText&) const {
    writeRedacted(LogLevel::Debug, message);
}

void PrivacyLogger::infoRedacted(const LazyText& message, const LazyText&) const {
    writeRedacted(LogLevel::Info, message);
}

void PrivacyLogger::errorRedacted(const LazyText& message, const LazyText&) const {
    writeRedacted(LogLevel::Error, message);
}

void PrivacyLogger::logUserId(const QString& userId, const QString& context) const {
    const std::uint32_t hash = stableHash(firstGraphemes(userId, 8));
    m_logger.debug(u"%s userId:<hash:%u>", context, hash);
}

void PrivacyLogger::logEmail(const QString& email, const QString& context) const {
    const QString masked = redactEmail(email);
    m_logger.debug(u"%s email:%s", context, masked);
}

void PrivacyLogger::logNotes(const QString&, qint64 slideNumber) const {
    m_logger.debug(u"Slide %ld notes: <content-redacted>", slideNumber);
}

void PrivacyLogger::logTranscript(qint64 wordCount, const QString& context) const {
    m_logger.debug(u"%s transcript: %ld words <content-redacted>", context, wordCount);
}

void PrivacyLogger::logBLEState(const QString& state, const std::optional<QString>& deviceId) const {
    if (!m_logger.isEnabled(LogLevel::Info)) return;
    if (deviceId) m_logger.info(u"BLE state: %s (device: ...%s)", state, lastGraphemes(*deviceId, 4));
    else m_logger.info(u"BLE state: %s", state);
}

void PrivacyLogger::logPresentationState(qint64 currentSlide, qint64 totalSlides, bool isPlaying) const {
    m_logger.info(u"Presentation: slide %ld/%ld, playing: %{bool}d", currentSlide, totalSlides, isPlaying);
}

void PrivacyLogger::installErrorForwarder(ErrorForwarder forwarder) {
    ForwarderSlot& slot = forwarderSlot();
    ErrorForwarder previous;
    {
        std::lock_guard lock(slot.errorHandlerLock);
        previous = std::exchange(slot.forwarder, std::move(forwarder));
    }
    // `previous` is released here, outside the lock, in case its captures log on destruction.
}

ErrorForwarder PrivacyLogger::currentErrorForwarder() {
    ForwarderSlot& slot = forwarderSlot();
    std::lock_guard lock(slot.errorHandlerLock);
    return slot.forwarder;
}

}  // namespace tamvelo
