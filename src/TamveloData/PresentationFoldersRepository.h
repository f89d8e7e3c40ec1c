#pragma once
// The signed-in user's presentation folders in the backend: table "presentation_folders" for
// reading, its procedures for every change. Stateless; main thread; failures are thrown
// unchanged.
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/RepositoryBase.h"

namespace tamvelo {

class PresentationFoldersRepository final : public RepositoryBase, public PresentationFoldersRepositoryProtocol {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit PresentationFoldersRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    QCoro::Task<QList<FolderDTO>> fetchFolders() override;
    QCoro::Task<FolderDTO> createFolder(QString name, std::optional<QUuid> parentFolderId, QString icon) override;
    QCoro::Task<> renameFolder(QUuid id, QString name, std::optional<QString> icon) override;
    QCoro::Task<> deleteFolder(QUuid id, PresentationFolderDeleteMode mode) override;
    QCoro::Task<> movePresentation(QUuid presentationId, std::optional<QUuid> folderId) override;
    QCoro::Task<> moveFolder(QUuid id, std::optional<QUuid> targetFolderId) override;
};

}  // namespace tamvelo
