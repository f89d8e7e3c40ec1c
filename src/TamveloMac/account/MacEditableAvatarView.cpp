#include "TamveloMac/account/MacEditableAvatarView.h"

#include "TamveloCore/GraphemeText.h"

namespace tamvelo {

QString MacEditableAvatarView::initials(const std::optional<QString>& displayName) {
    const QString name = displayName.value_or(QString()).trimmed();
    if (name.isEmpty()) return QStringLiteral("U");
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto first = [](const QString& word) { return firstGraphemes(word, 1).toUpper(); };
    if (words.size() == 1) return first(words.constFirst());
    return first(words.constFirst()) + first(words.constLast());
}

}  // namespace tamvelo
