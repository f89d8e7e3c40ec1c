#include "TamveloData/FolderTreeRequests.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

FilterBuilder FolderTreeRequests::fetch(BackendClient& client, QLatin1String table, const QUuid& userId) {
    FilterBuilder query = client.from(table).select();
    query.eq(Column::userId, userId)
        .order(Column::displayOrder, OrderOptions{true, false})
        .order(Column::name, OrderOptions{true, false});
    return query;
}

QJsonObject FolderTreeRequests::createParams(const QString& name, const std::optional<QUuid>& parentFolderId,
                                             const QString& icon) {
    QJsonObject params{{QStringLiteral("p_name"), name}, {QStringLiteral("p_icon"), icon}};
    if (parentFolderId) params.insert(QStringLiteral("p_parent_folder_id"), upperUUIDString(*parentFolderId));
    return params;
}

QJsonObject FolderTreeRequests::renameParams(const QUuid& id, const QString& name, const std::optional<QString>& icon) {
    QJsonObject params{{QStringLiteral("p_folder_id"), upperUUIDString(id)}, {QStringLiteral("p_name"), name}};
    if (icon) params.insert(QStringLiteral("p_icon"), *icon);
    return params;
}

QJsonObject FolderTreeRequests::deleteParams(const QUuid& id, const QString& mode) {
    return {{QStringLiteral("p_folder_id"), upperUUIDString(id)}, {QStringLiteral("p_mode"), mode}};
}

QJsonObject FolderTreeRequests::moveItemParams(const QString& itemKey, const QUuid& itemId,
                                               const std::optional<QUuid>& folderId) {
    QJsonObject params{{itemKey, upperUUIDString(itemId)}};
    if (folderId) params.insert(QStringLiteral("p_folder_id"), upperUUIDString(*folderId));
    return params;
}

QJsonObject FolderTreeRequests::moveFolderParams(const QUuid& id, const std::optional<QUuid>& targetFolderId) {
    QJsonObject params{{QStringLiteral("p_folder_id"), upperUUIDString(id)}};
    if (targetFolderId) params.insert(QStringLiteral("p_target_folder_id"), upperUUIDString(*targetFolderId));
    return params;
}

QString FolderTreeRequests::targetName(const std::optional<QUuid>& folderId) {
    return folderId ? upperUUIDString(*folderId) : QStringLiteral("root");
}

}  // namespace tamvelo
