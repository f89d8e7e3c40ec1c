#include "TamveloMac/browser/WebLinkContextMenu.h"

namespace tamvelo {

QList<LibraryMenuEntry> WebLinkContextMenu::entries(const PresentationDTO& presentation, const QList<FolderDTO>& folders) {
    QList<LibraryMenuEntry> menu;
    menu << LibraryItemMenus::action(LibraryMenu::Action::Open, QStringLiteral("library.openInBrowser"), QStringLiteral("macwindow"));
    menu << LibraryItemMenus::divider() << LibraryItemMenus::starEntry(presentation.isStarred);
    if (!folders.isEmpty()) menu << LibraryItemMenus::moveMenu(QStringLiteral("browser.links.title"), folders, presentation.folderId);
    if (presentation.externalUrl)
        menu << LibraryItemMenus::action(LibraryMenu::Action::CopyURL, QStringLiteral("common.copyURL"), QStringLiteral("doc.on.doc"));
    menu << LibraryItemMenus::divider()
         << LibraryItemMenus::destructive(LibraryItemMenus::action(LibraryMenu::Action::Delete, QStringLiteral("library.action.delete"), QStringLiteral("trash")));
    return menu;
}

QVariantList WebLinkContextMenu::entriesForViews(const PresentationDTO& presentation, const QList<FolderDTO>& folders) {
    return LibraryItemMenus::forViews(entries(presentation, folders));
}

}  // namespace tamvelo
