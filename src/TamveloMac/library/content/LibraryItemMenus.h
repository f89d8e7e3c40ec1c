#pragma once
// The context menus of the library's items, as entries the views draw: a presentation (open,
// star, duplicate, share, move to a folder, delete), a presentation folder (new subfolder,
// rename, delete), a speech script (edit, star, duplicate, move to a folder, delete) and a
// speech folder (new subfolder, rename, delete). The move submenus list the top level, then
// each top-level folder with its direct children; the item's current place is ticked and
// disabled. Deeper folders are not offered. GUI thread.
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/ScriptDTO.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <optional>

namespace tamvelo {

namespace LibraryMenu {
Q_NAMESPACE
// What an entry does. The views run open, share and copy themselves and hand the others back.
enum class Action { Open, ToggleStar, Duplicate, Share, MoveToRoot, MoveToFolder, Delete, Edit, CreateSubfolder,
                    Rename, DeleteFolder, CopyURL };
Q_ENUM_NS(Action)
}  // namespace LibraryMenu

struct LibraryMenuEntry {
    enum class Kind { action, divider };
    Kind kind = Kind::action;
    LibraryMenu::Action action = LibraryMenu::Action::Open;
    QString titleKey;          // a localisation key, or empty when `title` is shown as it is
    QString titleArgumentKey;  // the key whose text fills the title's one argument, if any
    QString title;             // a folder's name, verbatim (a child's after two spaces)
    QString symbol;
    bool enabled = true;
    bool checked = false;
    bool destructive = false;
    bool inSubmenu = false;
    std::optional<QUuid> folderId;

    bool operator==(const LibraryMenuEntry&) const = default;
};

namespace LibraryItemMenus {
LibraryMenuEntry action(LibraryMenu::Action action, QString titleKey, QString symbol);
LibraryMenuEntry divider(bool inSubmenu = false);
LibraryMenuEntry destructive(LibraryMenuEntry entry);
LibraryMenuEntry starEntry(bool starred);
// Moving an item: the top level (titled by `rootTitleKey`), then each top-level folder followed
// by its direct children, in list order; `current` is checked and cannot be chosen.
QList<LibraryMenuEntry> moveMenu(const QString& rootTitleKey, const QList<FolderDTO>& folders,
                                 const std::optional<QUuid>& current);
// The open entry's label follows the format alone.
LibraryMenuEntry openEntry(const PresentationDTO& presentation);
QList<LibraryMenuEntry> presentationMenu(const PresentationDTO& presentation, const QList<FolderDTO>& folders);
QList<LibraryMenuEntry> scriptMenu(const ScriptDTO& script, const QList<FolderDTO>& speechFolders);
// `offersSubfolder`: the panel shows the top level or a top-level folder.
QList<LibraryMenuEntry> folderMenu(bool speech, bool offersSubfolder);
// The entries as maps for QML: the fields by name (the action as its number), the resolved
// `text`, folderId as text.
QVariantList forViews(const QList<LibraryMenuEntry>& entries);
}  // namespace LibraryItemMenus

}  // namespace tamvelo
