#pragma once
// Patched copies of the auth user's metadata for profile changes; the given map is never
// changed. The display name lives under "full_name" and "name", the avatar under "avatar_url".
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace tamvelo::ProfileMetadataPatch {

// Trims the name; an empty result throws RepositoryError::invalidData with the
// "display name required" text.
QJsonObject displayName(const QString& displayName, const QJsonObject& metadata);
QJsonObject avatarURL(const QUrl& url, const QJsonObject& metadata);

// The profile values the metadata holds, each only when it is a JSON string: the name from
// "full_name", else "name"; the avatar from "avatar_url", else "picture".
std::optional<QString> storedDisplayName(const QJsonObject& metadata);
std::optional<QString> storedAvatarURL(const QJsonObject& metadata);

}  // namespace tamvelo::ProfileMetadataPatch
