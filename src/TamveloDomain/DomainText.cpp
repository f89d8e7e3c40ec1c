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

}  // namespace tamvelo::DomainText
