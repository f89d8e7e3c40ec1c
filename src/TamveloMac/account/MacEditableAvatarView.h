#pragma once
// The circular avatar's text side: the initials shown on its badge when there is no picture.
// Available to the views as the singleton "AvatarText".
#include <QObject>
#include <QString>
#include <optional>

namespace tamvelo {

class MacEditableAvatarView final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // "U" for an empty or blank name; the first letter of a one-word name; the first letters
    // of the first and the last word otherwise (words split at U+0020 only), upper-cased,
    // whole user-perceived characters.
    static QString initials(const std::optional<QString>& displayName);
    Q_INVOKABLE QString initialsOf(const QString& displayName) const { return initials(displayName); }
};

}  // namespace tamvelo
