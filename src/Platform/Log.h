#pragma once
// The system log: lines with a subsystem, a category and a level, written through Qt's
// logging categories. Format strings use the unified-log syntax so that privacy is decided
// where the line is written: "%{public}s" shows a text, a bare "%s" or "%@" shows
// "<private>", and scalars ("%d", "%ld", "%u", "%f", "%{bool}d") are always shown.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

class QLoggingCategory;

namespace tamvelo {

enum class LogLevel { Debug, Info, Error, Fault };

// One dynamic argument of a log line.
using LogValue = std::variant<QString, std::int64_t, std::uint64_t, double, bool>;

inline LogValue toLogValue(const QString& v) { return v; }
inline LogValue toLogValue(QStringView v) { return v.toString(); }
inline LogValue toLogValue(const char* v) { return QString::fromUtf8(v); }
inline LogValue toLogValue(bool v) { return v; }
inline LogValue toLogValue(double v) { return v; }
inline LogValue toLogValue(float v) { return double(v); }
template <typename T>
  requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
LogValue toLogValue(T v) {
    if constexpr (std::is_signed_v<T>) return std::int64_t(v);
    else return std::uint64_t(v);
}

// Renders a unified-log format with its arguments. Never reads beyond the arguments given
// and never interprets an argument's own text.
QString formatLogMessage(QStringView format, std::span<const LogValue> args);

struct LogRecord {
    QString subsystem;
    QString category;
    LogLevel level;
    QString format;
    QString message;  // the line as written, private arguments already redacted
};

class Logger {
public:
    Logger(const QString& subsystem, const QString& category);

    const QString& subsystem() const { return m_subsystem; }
    const QString& category() const { return m_category; }
    // Whether lines of this level are written at all; switch levels off with Qt's logging
    // rules on "<subsystem>.<category>" (error maps to warning, fault to critical).
    bool isEnabled(LogLevel level) const;

    template <typename... A> void debug(QStringView format, const A&... args) const {
        write(LogLevel::Debug, format, args...);
    }
    template <typename... A> void info(QStringView format, const A&... args) const {
        write(LogLevel::Info, format, args...);
    }
    template <typename... A> void error(QStringView format, const A&... args) const {
        write(LogLevel::Error, format, args...);
    }
    template <typename... A> void fault(QStringView format, const A&... args) const {
        write(LogLevel::Fault, format, args...);
    }
    // Writes the line at fault level, then ends the process at once.
    [[noreturn]] void faultAndStop(QStringView message) const;

    template <typename... A> void write(LogLevel level, QStringView format, const A&... args) const {
        if (!isEnabled(level)) return;
        const LogValue values[] = {toLogValue(args)..., LogValue{}};
        writeLine(level, format, std::span<const LogValue>(values, sizeof...(A)));
    }
    void writeLine(LogLevel level, QStringView format, std::span<const LogValue> args) const;

private:
    QString m_subsystem;
    QString m_category;
    const QLoggingCategory* m_qtCategory;
};

// Receives every written line while it is alive; tests read exact lines through it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;
    // Messages only, optionally of one category.
    QStringList messages(const QString& category = {}) const;
    void clear();

private:
    friend class Logger;
    void append(const LogRecord& record);
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace tamvelo
