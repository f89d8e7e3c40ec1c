#include "TamveloMac/browser/WebLinkContextMenu.h"

#include "TamveloData/UUIDString.h"

#include <QVariantMap>

namespace tamvelo {

namespace {
WebLinkMenuEntry menuAction(QString action, QString titleKey, QString symbol) {
    WebLinkMenuEntry entry;
    entry.action = std::move(action);
    entry.titleKey = std::move(titleKey);
    entry.symbol = std::move(symbol);
    return entry;
}

WebLinkMenuEntry menuDivider(bool inSubmenu = false) {
    WebLinkMenuEntry entry;
    entry.kind = WebLinkMenuEntry::Kind::divider;
    entry.inSubmenu = inSubmenu;
    return entry;
}

WebLinkMenuEntry moveEntry(const FolderDTO& folder, const PresentationDTO& presentation, bool child) {
    WebLinkMenuEntry entry = menuAction(QStringLiteral("moveToFolder"), {}, folder.icon);
    entry.title = child ? QStringLiteral("  ") + folder.name : folder.name;
    entry.folderId = folder.id;
    entry.inSubmenu = true;
    entry.checked = presentation.folderId == folder.id;
    entry.enabled = !entry.checked;
    return entry;
}
}  // namespace

QList<WebLinkMenuEntry> WebLinkContextMenu::entries(const PresentationDTO& presentation, const QList<FolderDTO>& folders) {
    QList<WebLinkMenuEntry> menu;
    menu << menuAction(QStringLiteral("open"), QStringLiteral("library.openInBrowser"), QStringLiteral("macwindow"));
    menu << menuDivider();
    menu << (presentation.isStarred
                 ? menuAction(QStringLiteral("toggleStar"), QStringLiteral("library.action.removeStar"), QStringLiteral("star.slash"))
                 : menuAction(QStringLiteral("toggleStar"), QStringLiteral("library.action.addStar"), QStringLiteral("star")));
    if (!folders.isEmpty()) {
        WebLinkMenuEntry root = menuAction(QStringLiteral("moveToRoot"), QStringLiteral("browser.links.title"), QStringLiteral("tray.fill"));
        root.inSubmenu = true;
        root.checked = !presentation.folderId;
        root.enabled = !root.checked;
        menu << root << menuDivider(true);
        for (const FolderDTO& top : folders) {
            if (top.parentFolderId) continue;
            menu << moveEntry(top, presentation, false);
            for (const FolderDTO& child : folders)
                if (child.parentFolderId == top.id) menu << moveEntry(child, presentation, true);
        }
    }
    if (presentation.externalUrl)
        menu << menuAction(QStringLiteral("copyURL"), QStringLiteral("common.copyURL"), QStringLiteral("doc.on.doc"));
    menu << menuDivider();
    WebLinkMenuEntry remove = menuAction(QStringLiteral("delete"), QStringLiteral("library.action.delete"), QStringLiteral("trash"));
    remove.destructive = true;
    menu << remove;
    return menu;
}

QVariantList WebLinkContextMenu::entriesForViews(const PresentationDTO& presentation, const QList<FolderDTO>& folders) {
    QVariantList list;
    for (const WebLinkMenuEntry& entry : entries(presentation, folders)) {
        list << QVariantMap{{"divider", entry.kind == WebLinkMenuEntry::Kind::divider},
                            {"action", entry.action},
                            {"titleKey", entry.titleKey},
                            {"title", entry.title},
                            {"symbol", entry.symbol},
                            {"enabled", entry.enabled},
                            {"checked", entry.checked},
                            {"destructive", entry.destructive},
                            {"inSubmenu", entry.inSubmenu},
                            {"folderId", entry.folderId ? upperUUIDString(*entry.folderId) : QString()}};
    }
    return list;
}

}  // namespace tamvelo
