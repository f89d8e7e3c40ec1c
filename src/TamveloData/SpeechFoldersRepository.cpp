#include "TamveloData/SpeechFoldersRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/FolderTreeRequests.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

SpeechFoldersRepository::SpeechFoldersRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("SpeechFoldersRepo"), std::move(owner)) {}

QCoro::Task<QList<FolderDTO>> SpeechFoldersRepository::fetchFolders() {
    const QUuid userId = co_await requireUserId();
    const FilterBuilder query = FolderTreeRequests::fetch(client(), Table::speechFolders, userId);
    const auto folders = co_await query.value<QList<FolderDTO>>();
    logger().info(u"Fetched %ld speech folders", folders.size());
    co_return folders;
}

QCoro::Task<FolderDTO> SpeechFoldersRepository::createFolder(QString name, std::optional<QUuid> parentFolderId,
                                                             QString icon) {
    const FilterBuilder call =
        procedure(RPC::createSpeechFolder, FolderTreeRequests::createParams(name, parentFolderId, icon));
    const auto folder = co_await call.value<FolderDTO>();
    logger().info(u"Created speech folder '%s' (%s)", folder.name, upperUUIDString(folder.id));
    co_return folder;
}

QCoro::Task<> SpeechFoldersRepository::renameFolder(QUuid id, QString name, std::optional<QString> icon) {
    const FilterBuilder request = procedure(RPC::renameSpeechFolder, FolderTreeRequests::renameParams(id, name, icon));
    co_await request.execute();
    logger().info(u"Renamed speech folder %s to '%s'", upperUUIDString(id), name);
}

QCoro::Task<> SpeechFoldersRepository::deleteFolder(QUuid id, SpeechFolderDeleteMode mode) {
    const QString raw = json::rawValue(mode);
    const FilterBuilder request = procedure(RPC::deleteSpeechFolder, FolderTreeRequests::deleteParams(id, raw));
    co_await request.execute();
    logger().info(u"Deleted speech folder %s (mode: %s)", upperUUIDString(id), raw);
}

QCoro::Task<> SpeechFoldersRepository::moveScript(QUuid scriptId, std::optional<QUuid> folderId) {
    const QJsonObject params = FolderTreeRequests::moveItemParams(QStringLiteral("p_script_id"), scriptId, folderId);
    const FilterBuilder request = procedure(RPC::moveScriptToFolder, params);
    co_await request.execute();
    logger().info(u"Moved script %s to folder %s", upperUUIDString(scriptId), FolderTreeRequests::targetName(folderId));
}

QCoro::Task<> SpeechFoldersRepository::moveFolder(QUuid id, std::optional<QUuid> targetFolderId) {
    const FilterBuilder request = procedure(RPC::moveSpeechFolderToFolder, FolderTreeRequests::moveFolderParams(id, targetFolderId));
    co_await request.execute();
    logger().info(u"Moved speech folder %s into folder %s", upperUUIDString(id),
                  FolderTreeRequests::targetName(targetFolderId));
}

}  // namespace tamvelo
