#pragma once
// One argument of a localised printf-style text: an integer, a floating-point number or a
// text. Built implicitly from any of these, so callers write plain values.
#include <QString>
#include <QtGlobal>
#include <concepts>
#include <variant>

namespace tamvelo {

class FormatArgument {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArgument(T value) : m_value(qint64(value)) {}
    FormatArgument(double value) : m_value(value) {}
    FormatArgument(float value) : m_value(double(value)) {}
    FormatArgument(const QString& value) : m_value(value) {}
    FormatArgument(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}

    bool isInteger() const { return std::holds_alternative<qint64>(m_value); }
    bool isDouble() const { return std::holds_alternative<double>(m_value); }
    bool isText() const { return std::holds_alternative<QString>(m_value); }
    qint64 toInteger() const;   // doubles truncate toward zero; texts read as decimal, else 0
    double toDouble() const;    // texts read as a number, else 0
    QString toText() const;     // numbers in plain ASCII digits

private:
    std::variant<qint64, double, QString> m_value;
};

}  // namespace tamvelo
