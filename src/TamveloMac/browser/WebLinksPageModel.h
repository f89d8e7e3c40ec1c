#pragma once
// The state behind the browser's web-links page over the library view model: its own view
// values (grid or list, the folder under a drag, the home crumb under a drag, the quick-access
// panel of the empty page) and what the page derives from the library on every read (empty
// page, visible subfolders, starred section, empty message, breadcrumb, per-folder counts);
// the folder menus, drops, climbing the breadcrumb and the web-link context menu's actions.
// Library changes are started on the view model and not awaited. GUI thread.
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloMac/library/content/LibraryItemMenus.h"
#include "TamveloMac/library/content/PresentationDragItem.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <optional>

namespace tamvelo {

class LibraryViewModel;

class WebLinksPageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString viewMode READ viewMode NOTIFY viewModeChanged)
    Q_PROPERTY(bool isGridView READ isGridView NOTIFY viewModeChanged)
    Q_PROPERTY(QString folderDropTargetId READ folderDropTargetId NOTIFY folderDropTargetIdChanged)
    Q_PROPERTY(bool breadcrumbDropTargeted READ breadcrumbDropTargeted WRITE setBreadcrumbDropTargeted NOTIFY breadcrumbDropTargetedChanged)
    Q_PROPERTY(bool showQuickAccessFromEmpty READ showQuickAccessFromEmpty WRITE setShowQuickAccessFromEmpty NOTIFY showQuickAccessFromEmptyChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList visibleSubfolders READ visibleSubfoldersForViews NOTIFY libraryChanged)
    Q_PROPERTY(bool showsFolders READ showsFolders NOTIFY libraryChanged)
    Q_PROPERTY(bool showsStarred READ showsStarred NOTIFY libraryChanged)
    Q_PROPERTY(bool showsBreadcrumb READ showsBreadcrumb NOTIFY libraryChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY libraryChanged)
    Q_PROPERTY(bool offersSubfolderCreation READ offersSubfolderCreation NOTIFY libraryChanged)
    Q_PROPERTY(int webLinkCount READ webLinkCount NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList breadcrumb READ breadcrumbForViews NOTIFY libraryChanged)
public:
    // One place of the breadcrumb bar, leading to trailing; a chevron goes before each
    // folder and before the current folder.
    struct Crumb {
        enum class Kind { home, folder, current };
        Kind kind;
        std::optional<FolderDTO> folder;
        bool operator==(const Crumb& other) const {
            return kind == other.kind && (folder ? folder->id : QUuid()) == (other.folder ? other.folder->id : QUuid());
        }
    };

    explicit WebLinksPageModel(QObject* parent = nullptr);

    QObject* viewModel() const;
    void setViewModel(QObject* viewModel);
    LibraryViewModel* library() const { return m_library; }

    QString viewMode() const { return m_grid ? QStringLiteral("grid") : QStringLiteral("list"); }
    bool isGridView() const { return m_grid; }
    QString folderDropTargetId() const;
    bool breadcrumbDropTargeted() const { return m_breadcrumbDropTargeted; }
    void setBreadcrumbDropTargeted(bool value);
    bool showQuickAccessFromEmpty() const { return m_showQuickAccess; }
    void setShowQuickAccessFromEmpty(bool value);

    // --- Derived from the library on every read ---
    bool isEmpty() const;
    QList<FolderDTO> visibleSubfolders() const;
    bool showsFolders() const;
    bool showsStarred() const;
    bool showsBreadcrumb() const;
    // "noResults", "emptyFolder" or empty for no message.
    QString emptyMessage() const;
    // The folder menu's create-subfolder entry: at the top level and in a top-level folder.
    bool offersSubfolderCreation() const;
    int webLinkCount() const;
    static QList<Crumb> breadcrumbOf(const QList<FolderDTO>& path, const std::optional<FolderDTO>& current);

    // --- The page's actions ---
    Q_INVOKABLE void toggleViewMode();
    Q_INVOKABLE void createFolder();
    Q_INVOKABLE void createSubfolder(const QString& folderId);
    Q_INVOKABLE void renameFolder(const QString& folderId);
    Q_INVOKABLE void deleteFolder(const QString& folderId);
    Q_INVOKABLE void openFolder(const QString& folderId);
    Q_INVOKABLE void goHome();
    // Up the path, one level at a time, until the folder is the current one again.
    Q_INVOKABLE void climbTo(const QString& folderId);
    // Web links directly inside the folder.
    Q_INVOKABLE int folderItemCount(const QString& folderId) const;
    // A drag entered (true) or left (false) the folder.
    Q_INVOKABLE void updateFolderDropTarget(bool targeted, const QString& folderId);
    // Whether the drop was taken: only its first item moves, when it is not there already.
    Q_INVOKABLE bool dropOnFolder(const QStringList& payloads, const QString& folderId);
    Q_INVOKABLE bool dropOnRoot(const QStringList& payloads);
    bool dropOn(const QList<PresentationDragItem>& items, const std::optional<QUuid>& folderId);
    Q_INVOKABLE QString dragPayload(const QString& presentationId) const;

    // --- One web link ---
    // The address the open action loads; empty when the link has none (nothing opens).
    Q_INVOKABLE QString openAddress(const QString& presentationId) const;
    Q_INVOKABLE QVariantList contextMenu(const QString& presentationId) const;
    // Runs a context-menu entry; "open" is the view's own.
    Q_INVOKABLE void runMenuAction(const QString& presentationId, tamvelo::LibraryMenu::Action action, const QString& folderId);
    // The card's and row's texts: "host", "date" (relative to now), "format", and "symbol".
    Q_INVOKABLE QVariantMap cardTexts(const QString& presentationId) const;
    static QString hostText(const std::optional<QString>& externalUrl);
    // A folder's count line ("common.itemCount" filled with the count).
    Q_INVOKABLE static QString itemCountText(int count);

signals:
    void viewModelChanged();
    void viewModeChanged();
    void folderDropTargetIdChanged();
    void breadcrumbDropTargetedChanged();
    void showQuickAccessFromEmptyChanged();
    void libraryChanged();

private:
    std::optional<PresentationDTO> presentation(const QString& id) const;
    std::optional<FolderDTO> folder(const QString& id) const;
    QVariantList visibleSubfoldersForViews() const;
    QVariantList breadcrumbForViews() const;

    QPointer<LibraryViewModel> m_library;
    bool m_grid = true;
    std::optional<QUuid> m_folderDropTarget;
    bool m_breadcrumbDropTargeted = false;
    bool m_showQuickAccess = false;
};

}  // namespace tamvelo
