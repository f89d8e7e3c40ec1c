#pragma once
// The context menu of one saved web link, as entries the views draw: open; star toggle; the
// move-to-folder submenu (the top level, then each root folder with its direct children, the
// current place ticked and disabled) while any folder exists; copy address while the link has
// one; delete. Deeper folders are not offered. GUI thread.
#include "TamveloMac/library/content/LibraryItemMenus.h"

namespace tamvelo {

class WebLinkContextMenu {
public:
    static QList<LibraryMenuEntry> entries(const PresentationDTO& presentation, const QList<FolderDTO>& folders);
    // The entries as maps for QML, as the library's item menus give them.
    static QVariantList entriesForViews(const PresentationDTO& presentation, const QList<FolderDTO>& folders);
};

}  // namespace tamvelo
