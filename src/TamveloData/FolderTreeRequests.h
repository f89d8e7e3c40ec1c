#pragma once
// The requests both folder trees make, so the presentation and speech folder repositories
// send exactly the same shapes to their own table and procedures.
#include "BackendClient/FilterBuilder.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class BackendClient;

namespace FolderTreeRequests {
// All columns of the user's folders, by display order then name, nulls last.
FilterBuilder fetch(BackendClient& client, QLatin1String table, const QUuid& userId);
QJsonObject createParams(const QString& name, const std::optional<QUuid>& parentFolderId, const QString& icon);
QJsonObject renameParams(const QUuid& id, const QString& name, const std::optional<QString>& icon);
QJsonObject deleteParams(const QUuid& id, const QString& mode);
// `itemKey` is "p_presentation_id" or "p_script_id".
QJsonObject moveItemParams(const QString& itemKey, const QUuid& itemId, const std::optional<QUuid>& folderId);
QJsonObject moveFolderParams(const QUuid& id, const std::optional<QUuid>& targetFolderId);
// The folder id for a log line, or "root".
QString targetName(const std::optional<QUuid>& folderId);
}  // namespace FolderTreeRequests

}  // namespace tamvelo
