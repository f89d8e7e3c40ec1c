#pragma once
// The context menu of one saved web link, as entries the views draw: open; star toggle; the
// move-to-folder submenu (the top level, then each root folder with its direct children, the
// current place ticked and disabled) while any folder exists; copy address while the link has
// one; delete. Deeper folders are not offered. GUI thread.
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <optional>

namespace tamvelo {

struct WebLinkMenuEntry {
    enum class Kind { action, divider };
    Kind kind = Kind::action;
    QString action;    // "open", "toggleStar", "moveToRoot", "moveToFolder", "copyURL", "delete"
    QString titleKey;  // a localisation key, or empty when `title` is shown as it is
    QString title;     // a folder's name, verbatim (a child's after two spaces)
    QString symbol;
    bool enabled = true;
    bool checked = false;
    bool destructive = false;
    bool inSubmenu = false;
    std::optional<QUuid> folderId;

    bool operator==(const WebLinkMenuEntry&) const = default;
};

class WebLinkContextMenu {
public:
    static QList<WebLinkMenuEntry> entries(const PresentationDTO& presentation, const QList<FolderDTO>& folders);
    // The entries as maps for QML (keys as the fields; folderId as text, empty for none).
    static QVariantList entriesForViews(const PresentationDTO& presentation, const QList<FolderDTO>& folders);
};

}  // namespace tamvelo
