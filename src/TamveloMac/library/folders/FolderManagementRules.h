#pragma once
// The rules the main window's two folder-management modifiers share: how many items a folder's
// deletion concerns (its own and those of every folder below it: what deleting them removes),
// and the folders below a folder.
#include "TamveloData/FolderDTO.h"

#include <QList>
#include <QSet>

namespace tamvelo::FolderManagementRules {

// The folder and every folder below it, however deep (a cycle in the data ends the walk).
QSet<QUuid> subtree(const QList<FolderDTO>& folders, const QUuid& root);

// Items whose folder is `folder` or any folder below it.
template <typename Item>
int itemsInSubtree(const QList<FolderDTO>& folders, const QList<Item>& items, const QUuid& folder) {
    const QSet<QUuid> ids = subtree(folders, folder);
    int count = 0;
    for (const Item& item : items)
        if (item.folderId && ids.contains(*item.folderId)) ++count;
    return count;
}

}  // namespace tamvelo::FolderManagementRules
