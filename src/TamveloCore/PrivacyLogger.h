#pragma once
// The logger every component writes through. Besides plain lines it offers helpers that never
// put a personal identifier, an e-mail address or user content in a log line: identifiers are
// hashed or shortened, addresses masked, notes and transcripts replaced by a marker. It also
// holds the process-wide hook through which logged errors reach error reporting.
#include "Platform/Log.h"

#include <QMap>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

class QUuid;

namespace tamvelo {

// Extra facts that travel with a logged error to error reporting; never written to the log.
using ErrorContext = QMap<QString, QString>;
// Receives every error logged with PrivacyLogger::error; called on the logging thread.
using ErrorForwarder = std::function<void(const std::exception& error, const ErrorContext& context)>;
// A text computed only when a line needs it.
using LazyText = std::function<QString()>;

class PrivacyLogger {
public:
    PrivacyLogger(const QString& subsystem, const QString& category);

    // Shared loggers of the "com.tamvelo" subsystem, made on first use and kept for the process.
    static const PrivacyLogger& auth();          // "Auth"
    static const PrivacyLogger& ble();           // "BLE"
    static const PrivacyLogger& localization();  // "Localization"
    static const PrivacyLogger& presentation();  // "Presentation"
    static const PrivacyLogger& teleprompter();  // "Teleprompter"
    static const PrivacyLogger& sync();          // "Sync"

    // For ordinary lines at any level.
    const Logger& logger() const { return m_logger; }
    const QString& category() const { return m_category; }

    // djb2 (h = h * 33 + byte, from 5381, wrapping at 32 bits) over the UTF-8 bytes: the same
    // value on every run and machine.
    static std::uint32_t stableHash(const QString& text);
    // "<empty>", or "<hash:N>" with the hash of the first 8 characters.
    static QString redactUserId(const QString& userId);
    // "..." and the last 8 upper-case hex digits.
    static QString redactUuid(const QUuid& uuid);
    // "a***e@example.com"; "**" for a local part under 3 characters; "<invalid-email>" without "@".
    static QString redactEmail(const QString& email);

    // Writes the message and the error's type name (never its description), then hands the
    // error and context to the installed forwarder, if any.
    void error(const QString& message, const std::exception& error, const ErrorContext& context) const;

    // The message is computed once per call; the sensitive value is never computed.
    void debugRedacted(const LazyText& message, const LazyText& sensitiveValue) const;
    void infoRedacted(const LazyText& message, const LazyText& sensitiveValue) const;
    void errorRedacted(const LazyText& message, const LazyText& sensitiveValue) const;

    void logUserId(const QString& userId, const QString& context) const;
    void logEmail(const QString& email, const QString& context) const;
    // The notes text is never read.
    void logNotes(const QString& notes, qint64 slideNumber) const;
    void logTranscript(qint64 wordCount, const QString& context) const;
    void logBLEState(const QString& state, const std::optional<QString>& deviceId) const;
    void logPresentationState(qint64 currentSlide, qint64 totalSlides, bool isPlaying) const;

    // Replaces the forwarder; an empty function removes it. Safe from any thread.
    static void installErrorForwarder(ErrorForwarder forwarder);
    static ErrorForwarder currentErrorForwarder();

private:
    void writeRedacted(LogLevel level, const LazyText& message) const;

    Logger m_logger;
    QString m_category;
};

}  // namespace tamvelo
