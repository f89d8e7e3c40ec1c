#include "GatewayLimits.h"

namespace tamvelo::backend {

namespace {

enum class LimitUnit { Count, Bytes, Ms, Seconds, PerSecond };

QString shownLimit(double value, LimitUnit unit) {
    const auto whole = [](double v) { return QString::number(qint64(v)); };
    switch (unit) {
    case LimitUnit::Bytes:
        if (qint64(value) >= (1LL << 20) && qint64(value) % (1LL << 20) == 0) return whole(value / (1 << 20)) + QStringLiteral(" MB");
        if (qint64(value) >= 1024 && qint64(value) % 1024 == 0) return whole(value / 1024) + QStringLiteral(" KB");
        return whole(value) + QStringLiteral(" bytes");
    case LimitUnit::Ms:
        if (qint64(value) % 1000 == 0) return whole(value / 1000) + QStringLiteral(" s");
        return whole(value) + QStringLiteral(" ms");
    case LimitUnit::Seconds: return QString::number(value) + QStringLiteral(" s");
    case LimitUnit::PerSecond: return QString::number(value) + QStringLiteral(" a second");
    case LimitUnit::Count: break;
    }
    return QString::number(value);
}

}  // namespace

QStringList describeLimits(const GatewayLimits& limits) {
    QStringList lines;
    const auto heading = [&](const char* title) { lines << QString::fromLatin1(title); };
    const auto line = [&](const char* field, double value, LimitUnit unit, const char* what) {
        lines << QStringLiteral("  %1 = %2: %3").arg(QLatin1String(field), shownLimit(value, unit), QString::fromUtf8(what));
    };
#define TAMVELO_DESCRIBE_LIMIT(type, field, value, unit, what) line(#field, double(group.field), LimitUnit::unit, what);
#define TAMVELO_DESCRIBE_GROUP(title, of, list) \
    {                                           \
        heading(title);                         \
        const auto& group = of;                 \
        list(TAMVELO_DESCRIBE_LIMIT)            \
    }
    TAMVELO_DESCRIBE_GROUP("Connections", limits.http, TAMVELO_CONNECTION_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Request heads and rates", limits.http, TAMVELO_HEAD_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Requests and bodies", limits.http, TAMVELO_REQUEST_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Workers", limits.http, TAMVELO_WORKER_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Refusals", limits.http, TAMVELO_REFUSAL_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Storage", limits.storage, TAMVELO_STORAGE_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Answers in flight", limits.answers, TAMVELO_ANSWER_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Answers of rows", limits.rest, TAMVELO_ROW_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Realtime", limits.realtime, TAMVELO_REALTIME_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Sign-ins, sign-ups and passwords", limits.auth, TAMVELO_AUTH_LIMITS)
    TAMVELO_DESCRIBE_GROUP("Pairing codes", limits.pairing, TAMVELO_PAIRING_LIMITS)
#undef TAMVELO_DESCRIBE_GROUP
#undef TAMVELO_DESCRIBE_LIMIT
    return lines;
}

}  // namespace tamvelo::backend
