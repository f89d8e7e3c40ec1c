#pragma once
// The signed-in user's speech folders in the backend: table "speech_folders" for reading, its
// procedures for every change. Stateless; main thread; failures are thrown unchanged.
#include "TamveloData/FolderDTO.h"
#include "TamveloData/RepositoryBase.h"

#include <QList>
#include <optional>

namespace tamvelo {

class SpeechFoldersRepository final : public RepositoryBase {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit SpeechFoldersRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    QCoro::Task<QList<FolderDTO>> fetchFolders();
    QCoro::Task<FolderDTO> createFolder(QString name, std::optional<QUuid> parentFolderId, QString icon);
    QCoro::Task<> renameFolder(QUuid id, QString name, std::optional<QString> icon);
    QCoro::Task<> deleteFolder(QUuid id, SpeechFolderDeleteMode mode);
    QCoro::Task<> moveScript(QUuid scriptId, std::optional<QUuid> folderId);
    QCoro::Task<> moveFolder(QUuid id, std::optional<QUuid> targetFolderId);
};

}  // namespace tamvelo
