#include "TamveloData/PresentationFoldersRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/FolderTreeRequests.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

PresentationFoldersRepository::PresentationFoldersRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("PresentationFoldersRepo"), std::move(owner)) {}

QCoro::Task<QList<FolderDTO>> PresentationFoldersRepository::fetchFolders() {
    const QUuid userId = co_await requireUserId();
    const FilterBuilder query = FolderTreeRequests::fetch(client(), Table::presentationFolders, userId);
    const auto folders = co_await query.value<QList<FolderDTO>>();
    logger().info(u"Fetched %ld presentation folders", folders.size());
    co_return folders;
}

QCoro::Task<FolderDTO> PresentationFoldersRepository::createFolder(QString name, std::optional<QUuid> parentFolderId,
                                                                   QString icon) {
    const FilterBuilder call =
        procedure(RPC::createFolder, FolderTreeRequests::createParams(name, parentFolderId, icon));
    const auto folder = co_await call.value<FolderDTO>();
    logger().info(u"Created presentation folder '%s' (%s)", folder.name, upperUUIDString(folder.id));
    co_return folder;
}

QCoro::Task<> PresentationFoldersRepository::renameFolder(QUuid id, QString name, std::optional<QString> icon) {
    const FilterBuilder request = procedure(RPC::renameFolder, FolderTreeRequests::renameParams(id, name, icon));
    co_await request.execute();
    logger().info(u"Renamed presentation folder %s to '%s'", upperUUIDString(id), name);
}

QCoro::Task<> PresentationFoldersRepository::deleteFolder(QUuid id, PresentationFolderDeleteMode mode) {
    const QString raw = json::rawValue(mode);
    const FilterBuilder request = procedure(RPC::deleteFolder, FolderTreeRequests::deleteParams(id, raw));
    co_await request.execute();
    logger().info(u"Deleted presentation folder %s (mode: %s)", upperUUIDString(id), raw);
}

QCoro::Task<> PresentationFoldersRepository::movePresentation(QUuid presentationId, std::optional<QUuid> folderId) {
    const QJsonObject params =
        FolderTreeRequests::moveItemParams(QStringLiteral("p_presentation_id"), presentationId, folderId);
    const FilterBuilder request = procedure(RPC::movePresentationToFolder, params);
    co_await request.execute();
    logger().info(u"Moved presentation %s to folder %s", upperUUIDString(presentationId),
                  FolderTreeRequests::targetName(folderId));
}

QCoro::Task<> PresentationFoldersRepository::moveFolder(QUuid id, std::optional<QUuid> targetFolderId) {
    const FilterBuilder request = procedure(RPC::moveFolderToFolder, FolderTreeRequests::moveFolderParams(id, targetFolderId));
    co_await request.execute();
    logger().info(u"Moved folder %s into folder %s", upperUUIDString(id), FolderTreeRequests::targetName(targetFolderId));
}

}  // namespace tamvelo
