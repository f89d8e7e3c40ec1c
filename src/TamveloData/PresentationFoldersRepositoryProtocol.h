#pragma once
// The presentation folders' operations, as the repository bundle and its users see them.
#include "TamveloData/FolderDTO.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace tamvelo {

class PresentationFoldersRepositoryProtocol {
public:
    virtual ~PresentationFoldersRepositoryProtocol() = default;

    // The user's whole tree, by display order then name.
    virtual QCoro::Task<QList<FolderDTO>> fetchFolders() = 0;
    // A parent of none means the top level.
    virtual QCoro::Task<FolderDTO> createFolder(QString name, std::optional<QUuid> parentFolderId, QString icon) = 0;
    virtual QCoro::Task<> renameFolder(QUuid id, QString name, std::optional<QString> icon) = 0;
    virtual QCoro::Task<> deleteFolder(QUuid id, PresentationFolderDeleteMode mode) = 0;
    virtual QCoro::Task<> movePresentation(QUuid presentationId, std::optional<QUuid> folderId) = 0;
    // The backend refuses a move into the folder itself or one of its sub-folders.
    virtual QCoro::Task<> moveFolder(QUuid id, std::optional<QUuid> targetFolderId) = 0;
};

}  // namespace tamvelo
