#include "TamveloMac/library/content/LibraryItemMenus.h"

#include "TamveloCore/L10n.h"
#include "TamveloData/SourceFormatDTO.h"
#include "TamveloData/UUIDString.h"

#include <QVariantMap>

namespace tamvelo {

namespace LibraryItemMenus {

LibraryMenuEntry action(LibraryMenu::Action action, QString titleKey, QString symbol) {
    LibraryMenuEntry entry;
    entry.action = action;
    entry.titleKey = std::move(titleKey);
    entry.symbol = std::move(symbol);
    return entry;
}

LibraryMenuEntry divider(bool inSubmenu) {
    LibraryMenuEntry entry;
    entry.kind = LibraryMenuEntry::Kind::divider;
    entry.inSubmenu = inSubmenu;
    return entry;
}

LibraryMenuEntry destructive(LibraryMenuEntry entry) {
    entry.destructive = true;
    return entry;
}

LibraryMenuEntry starEntry(bool starred) {
    return starred ? action(LibraryMenu::Action::ToggleStar, QStringLiteral("library.action.removeStar"), QStringLiteral("star.slash"))
                   : action(LibraryMenu::Action::ToggleStar, QStringLiteral("library.action.addStar"), QStringLiteral("star"));
}

namespace {
LibraryMenuEntry moveEntry(const FolderDTO& folder, const std::optional<QUuid>& current, bool child) {
    LibraryMenuEntry entry = action(LibraryMenu::Action::MoveToFolder, {}, folder.icon);
    entry.title = child ? QStringLiteral("  ") + folder.name : folder.name;
    entry.folderId = folder.id;
    entry.inSubmenu = true;
    entry.checked = current == folder.id;
    entry.enabled = !entry.checked;
    return entry;
}
}  // namespace

QList<LibraryMenuEntry> moveMenu(const QString& rootTitleKey, const QList<FolderDTO>& folders, const std::optional<QUuid>& current) {
    LibraryMenuEntry root = action(LibraryMenu::Action::MoveToRoot, rootTitleKey, QStringLiteral("tray.fill"));
    root.inSubmenu = true;
    root.checked = !current;
    root.enabled = !root.checked;
    QList<LibraryMenuEntry> menu{root, divider(true)};
    for (const FolderDTO& top : folders) {
        if (top.parentFolderId) continue;
        menu << moveEntry(top, current, false);
        for (const FolderDTO& child : folders)
            if (child.parentFolderId == top.id) menu << moveEntry(child, current, true);
    }
    return menu;
}

LibraryMenuEntry openEntry(const PresentationDTO& presentation) {
    const auto open = [](QString key, QString symbol) { return action(LibraryMenu::Action::Open, std::move(key), std::move(symbol)); };
    if (SourceFormatDTOInfo::isWebFormat(presentation.sourceFormat))
        return open(QStringLiteral("library.openInBrowser"), QStringLiteral("macwindow"));
    if (SourceFormatDTOInfo::isDesktopAppFormat(presentation.sourceFormat)) {
        LibraryMenuEntry entry = open(QStringLiteral("library.openIn"), QStringLiteral("arrow.up.forward.square"));
        entry.titleArgumentKey = presentation.sourceFormat == SourceFormatDTO::keynote ? QStringLiteral("format.keynote")
                                                                                      : QStringLiteral("format.powerPoint");
        return entry;
    }
    return open(QStringLiteral("library.openInViewer"), QStringLiteral("play.rectangle"));
}

QList<LibraryMenuEntry> presentationMenu(const PresentationDTO& presentation, const QList<FolderDTO>& folders) {
    QList<LibraryMenuEntry> menu{openEntry(presentation), divider(), starEntry(presentation.isStarred),
                                 action(LibraryMenu::Action::Duplicate, QStringLiteral("library.action.duplicate"), QStringLiteral("plus.square.on.square")),
                                 action(LibraryMenu::Action::Share, QStringLiteral("share.title"), QStringLiteral("person.badge.plus"))};
    if (!folders.isEmpty())
        menu << moveMenu(QStringLiteral("library.folder.allPresentations"), folders, presentation.folderId);
    menu << divider() << destructive(action(LibraryMenu::Action::Delete, QStringLiteral("library.action.delete"), QStringLiteral("trash")));
    return menu;
}

QList<LibraryMenuEntry> scriptMenu(const ScriptDTO& script, const QList<FolderDTO>& speechFolders) {
    QList<LibraryMenuEntry> menu{action(LibraryMenu::Action::Edit, QStringLiteral("common.button.edit"), QStringLiteral("pencil")), divider(),
                                 starEntry(script.isStarred),
                                 action(LibraryMenu::Action::Duplicate, QStringLiteral("library.action.duplicate"), QStringLiteral("plus.square.on.square"))};
    if (!speechFolders.isEmpty()) menu << moveMenu(QStringLiteral("nav.scripts"), speechFolders, script.folderId);
    menu << divider() << destructive(action(LibraryMenu::Action::Delete, QStringLiteral("library.action.delete"), QStringLiteral("trash")));
    return menu;
}

QList<LibraryMenuEntry> folderMenu(bool speech, bool offersSubfolder) {
    const QString prefix = speech ? QStringLiteral("scripts.folder.") : QStringLiteral("library.folder.");
    QList<LibraryMenuEntry> menu;
    if (offersSubfolder) menu << action(LibraryMenu::Action::CreateSubfolder, prefix + "createSubfolder", QStringLiteral("folder.badge.plus"));
    menu << action(LibraryMenu::Action::Rename, prefix + "rename", QStringLiteral("pencil")) << divider()
         << destructive(action(LibraryMenu::Action::DeleteFolder, prefix + "delete", QStringLiteral("trash")));
    return menu;
}

QVariantList forViews(const QList<LibraryMenuEntry>& entries) {
    QVariantList list;
    for (const LibraryMenuEntry& entry : entries) {
        QString text = entry.title;
        if (!entry.titleKey.isEmpty())
            text = entry.titleArgumentKey.isEmpty() ? L10n::localized(entry.titleKey)
                                                    : L10n::localized(entry.titleKey, {L10n::localized(entry.titleArgumentKey)});
        list << QVariantMap{{"divider", entry.kind == LibraryMenuEntry::Kind::divider},
                            {"action", int(entry.action)},
                            {"text", text},
                            {"symbol", entry.symbol},
                            {"enabled", entry.enabled},
                            {"checked", entry.checked},
                            {"destructive", entry.destructive},
                            {"inSubmenu", entry.inSubmenu},
                            {"folderId", entry.folderId ? upperUUIDString(*entry.folderId) : QString()}};
    }
    return list;
}

}  // namespace LibraryItemMenus
}  // namespace tamvelo
