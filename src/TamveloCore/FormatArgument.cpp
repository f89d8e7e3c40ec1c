#include "TamveloCore/FormatArgument.h"

#include <cmath>
#include <limits>

namespace tamvelo {

qint64 FormatArgument::toInteger() const {
    if (const auto* i = std::get_if<qint64>(&m_value)) return *i;
    if (const auto* d = std::get_if<double>(&m_value)) {
        if (!std::isfinite(*d)) return 0;
        if (*d >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (*d <= -9.2e18) return std::numeric_limits<qint64>::min();
        return qint64(*d);
    }
    bool ok = false;
    const qint64 v = std::get<QString>(m_value).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

double FormatArgument::toDouble() const {
    if (const auto* i = std::get_if<qint64>(&m_value)) return double(*i);
    if (const auto* d = std::get_if<double>(&m_value)) return *d;
    bool ok = false;
    const double v = std::get<QString>(m_value).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString FormatArgument::toText() const {
    if (const auto* i = std::get_if<qint64>(&m_value)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&m_value)) return QString::number(*d, 'g', 15);
    return std::get<QString>(m_value);
}

}  // namespace tamvelo
