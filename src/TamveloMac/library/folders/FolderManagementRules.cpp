#include "TamveloMac/library/folders/FolderManagementRules.h"

namespace tamvelo::FolderManagementRules {

QSet<QUuid> subtree(const QList<FolderDTO>& folders, const QUuid& root) {
    QSet<QUuid> ids{root};
    QList<QUuid> pending{root};
    while (!pending.isEmpty()) {
        const QUuid parent = pending.takeLast();
        for (const FolderDTO& folder : folders)
            if (folder.parentFolderId == parent && !ids.contains(folder.id)) {
                ids.insert(folder.id);
                pending.append(folder.id);
            }
    }
    return ids;
}

}  // namespace tamvelo::FolderManagementRules
