#pragma once
// One folder of either tree, "presentation_folders" or "speech_folders", and what deleting a
// folder does with its contents.
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct FolderDTO {
    QUuid id;
    QUuid userId;
    std::optional<QUuid> parentFolderId;  // absent at the top level
    QString name;
    QString icon;  // a symbol name
    qint64 displayOrder = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_ROW_FIELDS(FolderDTO, id, userId, parentFolderId, name, icon, displayOrder, createdAt, updatedAt)
};

enum class PresentationFolderDeleteMode { moveToRoot, deletePresentations };
TAMVELO_JSON_RAW_ENUM(PresentationFolderDeleteMode, (moveToRoot, "move_to_root"),
                      (deletePresentations, "delete_presentations"))

enum class SpeechFolderDeleteMode { moveToRoot, deleteScripts };
TAMVELO_JSON_RAW_ENUM(SpeechFolderDeleteMode, (moveToRoot, "move_to_root"), (deleteScripts, "delete_scripts"))

}  // namespace tamvelo
