#include "Platform/Log.h"

#include <QLoggingCategory>
#include <QMessageLogger>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace tamvelo {
namespace {

const QLoggingCategory* qtCategoryFor(const QString& subsystem, const QString& category) {
    static std::mutex mutex;
    // Node-based map: the names stay where they are, as QLoggingCategory keeps the pointer.
    static std::map<QByteArray, std::unique_ptr<QLoggingCategory>> categories;
    const QByteArray name = (subsystem + QLatin1Char('.') + category).toUtf8();
    std::lock_guard lock(mutex);
    auto it = categories.find(name);
    if (it == categories.end()) {
        it = categories.emplace(name, nullptr).first;
        it->second = std::make_unique<QLoggingCategory>(it->first.constData());
    }
    return it->second.get();
}

QtMsgType qtTypeFor(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return QtDebugMsg;
    case LogLevel::Info: return QtInfoMsg;
    case LogLevel::Error: return QtWarningMsg;
    case LogLevel::Fault: return QtCriticalMsg;
    }
    return QtCriticalMsg;
}

std::mutex& capturesMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

QString renderScalar(const LogValue& value, QChar conversion, int precision, bool boolean) {
    if (boolean) {
        if (auto b = std::get_if<bool>(&value)) return *b ? QStringLiteral("true") : QStringLiteral("false");
        if (auto i = std::get_if<std::int64_t>(&value)) return *i ? QStringLiteral("true") : QStringLiteral("false");
    }
    const bool hex = conversion == u'x' || conversion == u'X';
    return std::visit(
        [&](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) return v;
            else if constexpr (std::is_same_v<T, bool>) return v ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(v, 'f', precision < 0 ? 6 : precision);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return hex ? QString::number(quint64(v), 16) : QString::number(qint64(v));
            else return hex ? QString::number(quint64(v), 16) : QString::number(quint64(v));
        },
        value);
}

}  // namespace

QString formatLogMessage(QStringView format, std::span<const LogValue> args) {
    QString out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        QStringView privacy;
        if (format[j] == u'{') {
            const qsizetype close = format.indexOf(u'}', j);
            if (close < 0) {
                out += format.mid(i);
                break;
            }
            privacy = format.mid(j + 1, close - j - 1);
            j = close + 1;
        }
        int precision = -1;
        while (j < format.size() && (format[j].isDigit() || format[j] == u'.' || format[j] == u'-')) {
            if (format[j] == u'.') precision = 0;
            else if (precision >= 0 && format[j].isDigit()) precision = precision * 10 + format[j].digitValue();
            ++j;
        }
        while (j < format.size() && (format[j] == u'l' || format[j] == u'h' || format[j] == u'z' || format[j] == u'q'))
            ++j;
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar conversion = format[j];
        i = j;
        if (next >= args.size()) {
            out += QStringLiteral("<missing>");
            continue;
        }
        const LogValue& value = args[next++];
        const bool isText = conversion == u's' || conversion == u'@';
        const bool isPublic = privacy.contains(u"public");
        const bool isPrivate = privacy.contains(u"private") || (isText && !isPublic);
        if (isPrivate) out += QStringLiteral("<private>");
        else out += renderScalar(value, conversion, precision, privacy.contains(u"bool"));
    }
    return out;
}

Logger::Logger(const QString& subsystem, const QString& category)
    : m_subsystem(subsystem), m_category(category), m_qtCategory(qtCategoryFor(subsystem, category)) {}

bool Logger::isEnabled(LogLevel level) const { return m_qtCategory->isEnabled(qtTypeFor(level)); }

void Logger::writeLine(LogLevel level, QStringView format, std::span<const LogValue> args) const {
    LogRecord record{m_subsystem, m_category, level, format.toString(), formatLogMessage(format, args)};
    {
        std::lock_guard lock(capturesMutex());
        for (LogCapture* capture : captures()) capture->append(record);
    }
    QMessageLogger logger(nullptr, 0, nullptr, m_qtCategory->categoryName());
    const QByteArray text = record.message.toUtf8();
    switch (level) {
    case LogLevel::Debug: logger.debug("%s", text.constData()); break;
    case LogLevel::Info: logger.info("%s", text.constData()); break;
    case LogLevel::Error: logger.warning("%s", text.constData()); break;
    case LogLevel::Fault: logger.critical("%s", text.constData()); break;
    }
}

void Logger::faultAndStop(QStringView message) const {
    const LogValue text[] = {message.toString()};
    writeLine(LogLevel::Fault, u"%{public}s", text);
    std::fflush(stderr);
    std::abort();
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogRecord> records;
};

LogCapture::LogCapture() : m_state(std::make_unique<State>()) {
    std::lock_guard lock(capturesMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(capturesMutex());
    std::erase(captures(), this);
}

void LogCapture::append(const LogRecord& record) {
    std::lock_guard lock(m_state->mutex);
    m_state->records.push_back(record);
}

std::vector<LogRecord> LogCapture::records() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->records;
}

QStringList LogCapture::messages(const QString& category) const {
    QStringList out;
    for (const LogRecord& r : records())
        if (category.isEmpty() || r.category == category) out << r.message;
    return out;
}

void LogCapture::clear() {
    std::lock_guard lock(m_state->mutex);
    m_state->records.clear();
}

}  // namespace tamvelo
