#include "TamveloDomain/DomainText.h"

#include <QRegularExpression>

namespace tamvelo::DomainText {

QString localizedNonisolated(const QString& key) {
    return key;
}

QString localizedFormat(const QString& key, const QString& argument) {
    QString format = localizedNonisolated(key);
    static const QRegularExpression placeholder(QStringLiteral("%(1\\$)?[@s]"));
    const QRegularExpressionMatch match = placeholder.match(format);
    if (!match.hasMatch()) return format;
    return format.replace(match.capturedStart(), match.capturedLength(), argument);
}

QString localizedMinutesSeconds(const QString& key, qint64 minutes, qint64 seconds, const QString& text) {
    QString format = localizedFormat(key, text);
    const qsizetype minutesAt = format.indexOf(QLatin1String("%d"));
    if (minutesAt >= 0) format.replace(minutesAt, 2, QString::number(minutes));
    const qsizetype secondsAt = format.indexOf(QLatin1String("%02d"));
    if (secondsAt >= 0) format.replace(secondsAt, 4, QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0')));
    return format;
}

}  // namespace tamvelo::DomainText
