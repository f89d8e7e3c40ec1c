#pragma once
// What the library pane decides over the library view model, for the section it shows (the
// speeches section gets the scripts panel, every other section the presentations panel): the
// panel's state (loading, empty, content), which pieces show (breadcrumb, starred strip,
// folders, the empty-folder note), the view's own memory (the folder clicked once, the folder
// and home crumb under a drag, the grid's detail page), the drops, the item and folder menus
// with their actions, the header's starred toggle, sort and filter menus, and the texts of
// cards and rows. Library changes are started on the view model and not awaited. GUI thread.
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloMac/library/content/LibraryDragItems.h"
#include "TamveloMac/library/content/LibraryItemMenus.h"
#include "TamveloMac/library/content/PresentationDragItem.h"

#include "Platform/Clock.h"
#include "Platform/RepeatingTimer.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>

namespace tamvelo {

class LibraryViewModel;

class LibraryContentModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(bool isScripts READ isScripts NOTIFY sectionChanged)
    Q_PROPERTY(QString panelState READ panelState NOTIFY libraryChanged)
    Q_PROPERTY(bool showsBreadcrumb READ showsBreadcrumb NOTIFY libraryChanged)
    Q_PROPERTY(bool showsStarred READ showsStarred NOTIFY libraryChanged)
    Q_PROPERTY(bool showsFolders READ showsFolders NOTIFY libraryChanged)
    Q_PROPERTY(bool showsFolderEmptyState READ showsFolderEmptyState NOTIFY libraryChanged)
    Q_PROPERTY(bool starredActive READ starredActive NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY sectionChanged)
    Q_PROPERTY(QVariantList filterOptions READ filterOptions NOTIFY sectionChanged)
    Q_PROPERTY(QString sortValue READ sortValue WRITE setSortValue NOTIFY libraryChanged)
    Q_PROPERTY(QString filterValue READ filterValue WRITE setFilterValue NOTIFY libraryChanged)
    Q_PROPERTY(QString highlightedFolderId READ highlightedFolderId NOTIFY viewStateChanged)
    Q_PROPERTY(QString folderDropTargetId READ folderDropTargetId NOTIFY viewStateChanged)
    Q_PROPERTY(bool breadcrumbDropTargeted READ breadcrumbDropTargeted WRITE setBreadcrumbDropTargeted NOTIFY viewStateChanged)
    Q_PROPERTY(bool showingGridDetail READ showingGridDetail WRITE setShowingGridDetail NOTIFY viewStateChanged)
    // Goes up every ten seconds: rows read their relative dates ("8 sec. ago") again.
    Q_PROPERTY(int clockRevision READ clockRevision NOTIFY clockRevisionChanged)
public:
    explicit LibraryContentModel(QObject* parent = nullptr);
    ~LibraryContentModel() override;

    // The clock the dates are told on and ticked by (the application's unless a test gives one).
    void setClock(Clock& clock);
    int clockRevision() const { return m_clockRevision; }

    QObject* viewModel() const;
    void setViewModel(QObject* viewModel);
    QString section() const { return m_section; }
    // A new section leaves the grid's detail page and narrows the presentations list: the all
    // and starred sections to every presentation, recent to the recent ones, speeches to none.
    void setSection(const QString& section);
    bool isScripts() const { return m_section == QLatin1String("scripts"); }

    // "loading" while an empty list loads, "noResults" when a search found nothing, "empty"
    // when the panel has nothing at all to show (no item, no starred item, no subfolder), else
    // "content".
    QString panelState() const;
    bool showsBreadcrumb() const;
    // Starred strip and folders show only unfiltered and without a search.
    bool showsStarred() const;
    bool showsFolders() const;
    // An open folder with neither items nor subfolders, while no search runs.
    bool showsFolderEmptyState() const;

    // --- Header ---
    bool starredActive() const;
    Q_INVOKABLE void toggleStarred();
    // {value, titleKey} in menu order: the presentations' sort, or the scripts' sort and filter.
    QVariantList sortOptions() const;
    QVariantList filterOptions() const;
    QString sortValue() const;
    void setSortValue(const QString& value);
    QString filterValue() const;
    void setFilterValue(const QString& value);

    // --- The view's own memory ---
    QString highlightedFolderId() const;
    QString folderDropTargetId() const;
    bool breadcrumbDropTargeted() const { return panel().breadcrumbDropTargeted; }
    void setBreadcrumbDropTargeted(bool value);
    bool showingGridDetail() const { return m_showingGridDetail; }
    void setShowingGridDetail(bool value);

    // --- Clicks and navigation ---
    // One click on an item selects it and takes the highlight off the folders.
    Q_INVOKABLE void selectItem(const QString& id);
    // One click on a folder highlights it and clears the item selection.
    Q_INVOKABLE void highlightFolder(const QString& folderId);
    // Grid double click: selected, then shown on the detail page.
    Q_INVOKABLE void openItemDetail(const QString& id);
    Q_INVOKABLE void openFolder(const QString& folderId);
    Q_INVOKABLE void goHome();
    // Up the path one level at a time until the folder is the open one again.
    Q_INVOKABLE void climbTo(const QString& folderId);
    // The items directly inside the folder: presentations of every format, or scripts.
    Q_INVOKABLE int folderItemCount(const QString& folderId) const;
    Q_INVOKABLE QVariantList breadcrumbPath() const;

    // --- Drag and drop: each drop takes its first payload only ---
    Q_INVOKABLE QString itemDragPayload(const QString& id) const;
    Q_INVOKABLE QString folderDragPayload(const QString& folderId) const;
    Q_INVOKABLE QString itemDragType() const;
    Q_INVOKABLE void updateFolderDropTarget(bool targeted, const QString& folderId);
    Q_INVOKABLE bool dropItemsOnFolder(const QStringList& payloads, const QString& folderId);
    Q_INVOKABLE bool dropItemsOnRoot(const QStringList& payloads);
    Q_INVOKABLE bool dropFoldersOnFolder(const QStringList& payloads, const QString& folderId);
    bool dropPresentations(const QList<PresentationDragItem>& items, const std::optional<QUuid>& folderId);
    bool dropScripts(const QList<SpeechDragItem>& items, const std::optional<QUuid>& folderId);
    bool dropFolders(const QList<FolderDragItem>& items, const QUuid& folderId);

    // --- Menus ---
    Q_INVOKABLE QVariantList itemMenu(const QString& id) const;
    Q_INVOKABLE QVariantList folderMenu(const QString& folderId) const;
    // Runs an item's entry (open and share are the view's own); `folderId` is moveToFolder's.
    Q_INVOKABLE void runItemAction(const QString& id, tamvelo::LibraryMenu::Action action, const QString& folderId);
    Q_INVOKABLE void runFolderAction(const QString& folderId, tamvelo::LibraryMenu::Action action);

    // --- Texts of cards and rows ---
    // One plain string per call, so a row asking on every keystroke makes no script object;
    // empty when the id is not listed in the section.
    // Both sections: the row's subtitle and its date.
    Q_INVOKABLE QString subtitleText(const QString& id) const;
    Q_INVOKABLE QString dateText(const QString& id) const;
    // Presentations: the starred card's detail, the format's name and symbol, and the card's mark
    // ("app", "web" or empty).
    Q_INVOKABLE QString detailText(const QString& id) const;
    Q_INVOKABLE QString formatText(const QString& id) const;
    Q_INVOKABLE QString symbolName(const QString& id) const;
    Q_INVOKABLE QString markText(const QString& id) const;
    // Scripts: the duration, the linked/standalone key, and what a screen reader calls the row.
    Q_INVOKABLE QString durationText(const QString& id) const;
    Q_INVOKABLE QString linkKey(const QString& id) const;
    Q_INVOKABLE QString labelText(const QString& id) const;
    Q_INVOKABLE static QString itemCountText(int count);

signals:
    void viewModelChanged();
    void sectionChanged();
    void libraryChanged();
    void viewStateChanged();
    void clockRevisionChanged();

private:
    struct PanelMemory {
        std::optional<QUuid> highlightedFolder;
        std::optional<QUuid> folderDropTarget;
        bool breadcrumbDropTargeted = false;
    };
    PanelMemory& panel() { return isScripts() ? m_scriptsPanel : m_presentationsPanel; }
    const PanelMemory& panel() const { return isScripts() ? m_scriptsPanel : m_presentationsPanel; }
    void syncFilterWithSection();
    bool unfiltered() const;
    std::optional<PresentationDTO> presentation(const QUuid& id) const;
    std::optional<ScriptDTO> script(const QUuid& id) const;
    // The listed record of the section's kind with that id text, or none.
    std::optional<PresentationDTO> listedPresentation(const QString& id) const;
    std::optional<ScriptDTO> listedScript(const QString& id) const;
    void runPresentationAction(const QUuid& id, LibraryMenu::Action action, const std::optional<QUuid>& folderId);
    void runScriptAction(const QUuid& id, LibraryMenu::Action action, const std::optional<QUuid>& folderId);
    std::optional<FolderDTO> folder(const QUuid& id) const;

    QPointer<LibraryViewModel> m_library;
    // Where each id last was in the library's lists: rows and cards look their record up on
    // every keystroke, and the lists hold thousands.
    mutable QHash<QUuid, qsizetype> m_presentationRows;
    mutable QHash<QUuid, qsizetype> m_scriptRows;
    QString m_section = QStringLiteral("all");
    PanelMemory m_presentationsPanel;
    PanelMemory m_scriptsPanel;
    bool m_showingGridDetail = false;
    Clock* m_clock;
    std::unique_ptr<RepeatingTimer> m_dateTicks;
    int m_clockRevision = 0;
};

}  // namespace tamvelo
