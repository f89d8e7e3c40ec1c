#include "TamveloData/ProfileMetadataPatch.h"

#include "TamveloCore/L10n.h"
#include "TamveloData/RepositoryError.h"

namespace tamvelo::ProfileMetadataPatch {

namespace {

std::optional<QString> stringValue(const QJsonObject& metadata, const QString& key) {
    const QJsonValue value = metadata.value(key);
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

std::optional<QString> firstString(const QJsonObject& metadata, const QString& first, const QString& second) {
    if (auto value = stringValue(metadata, first)) return value;
    return stringValue(metadata, second);
}

}  // namespace

QJsonObject displayName(const QString& displayName, const QJsonObject& metadata) {
    const QString trimmed = displayName.trimmed();
    if (trimmed.isEmpty())
        throw RepositoryError::invalidData(L10n::localizedNonisolated(QStringLiteral("settings.profile.displayNameRequired")));
    QJsonObject patched = metadata;
    patched.insert(QStringLiteral("full_name"), trimmed);
    patched.insert(QStringLiteral("name"), trimmed);
    return patched;
}

QJsonObject avatarURL(const QUrl& url, const QJsonObject& metadata) {
    QJsonObject patched = metadata;
    patched.insert(QStringLiteral("avatar_url"), url.toString(QUrl::FullyEncoded));
    return patched;
}

std::optional<QString> storedDisplayName(const QJsonObject& metadata) {
    return firstString(metadata, QStringLiteral("full_name"), QStringLiteral("name"));
}

std::optional<QString> storedAvatarURL(const QJsonObject& metadata) {
    return firstString(metadata, QStringLiteral("avatar_url"), QStringLiteral("picture"));
}

}  // namespace tamvelo::ProfileMetadataPatch
