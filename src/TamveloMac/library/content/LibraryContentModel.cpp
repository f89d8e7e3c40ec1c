#include "TamveloMac/library/content/LibraryContentModel.h"

#include "Platform/Clock.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocaleDigits.h"
#include "TamveloCore/RelativeDateFormatter.h"
#include "TamveloData/SourceFormatDTO.h"
#include "TamveloData/UUIDString.h"
#include "TamveloDomain/ScriptSection.h"
#include "TamveloMac/library/content/LibraryItemMenus.h"
#include "TamveloMac/library/lists/LibraryListModel.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/scripts/ScriptText.h"

#include <QUrl>
#include <algorithm>

namespace tamvelo {

namespace {

bool isFileFormat(SourceFormatDTO format) { return !SourceFormatDTOInfo::isWebFormat(format); }

QVariantMap option(const QString& value, const QString& titleKey) { return {{"value", value}, {"titleKey", titleKey}}; }

// The record with that id; `rows` remembers where ids were and is read again from the list when
// it no longer matches (the list changed since).
template <typename T>
std::optional<T> recordById(const QList<T>& list, QHash<QUuid, qsizetype>& rows, const QUuid& id) {
    const auto at = [&]() -> std::optional<T> {
        const qsizetype row = rows.value(id, -1);
        if (row >= 0 && row < list.size() && list[row].id == id) return list[row];
        return std::nullopt;
    };
    if (auto found = at()) return found;
    rows.clear();
    rows.reserve(list.size());
    for (qsizetype row = 0; row < list.size(); ++row)
        if (!rows.contains(list[row].id)) rows.insert(list[row].id, row);
    return at();
}

// Starts one of an area's operations for the pane; nobody awaits it, and it ends with the area
// (its lifetime). The area is read as it starts, while the pane holds it.
template <typename Area>
void startOn(Area& area, std::function<QCoro::Task<>(Area&)> operation) {
    LibraryLists::startDetached([owner = &area, operation = std::move(operation)]() -> QCoro::Task<> {
        co_await operation(*owner);
    });
}
}  // namespace

LibraryContentModel::LibraryContentModel(QObject* parent) : QObject(parent) { setClock(Clock::shared()); }

LibraryContentModel::~LibraryContentModel() = default;

void LibraryContentModel::setClock(Clock& clock) {
    m_clock = &clock;
    m_dateTicks = std::make_unique<RepeatingTimer>(clock);
    m_dateTicks->start(std::chrono::seconds(10), [this] {
        ++m_clockRevision;
        emit clockRevisionChanged();
    });
}

QObject* LibraryContentModel::viewModel() const { return m_library; }

void LibraryContentModel::setViewModel(QObject* viewModel) {
    auto* library = qobject_cast<LibraryViewModel*>(viewModel);
    if (library == m_library) return;
    if (m_library) {
        m_library->disconnect(this);
        m_library->lists().disconnect(this);
    }
    m_library = library;
    if (library) {
        for (auto signal : {&LibraryLists::listsChanged, &LibraryLists::searchQueryChanged, &LibraryLists::filterChanged,
                            &LibraryLists::sortChanged, &LibraryLists::scriptsFilterChanged,
                            &LibraryLists::scriptsSortChanged, &LibraryLists::starredScriptsOnlyChanged,
                            &LibraryLists::isLoadingChanged, &LibraryLists::selectedFolderIdChanged,
                            &LibraryLists::selectedSpeechFolderIdChanged, &LibraryLists::currentPresentationFolderChanged,
                            &LibraryLists::currentSpeechFolderChanged})
            connect(&library->lists(), signal, this, &LibraryContentModel::libraryChanged);
        connect(library, &QObject::destroyed, this, &LibraryContentModel::libraryChanged);
    }
    syncFilterWithSection();
    emit viewModelChanged();
    emit libraryChanged();
}

void LibraryContentModel::setSection(const QString& section) {
    if (section == m_section) return;
    m_section = section;
    m_showingGridDetail = false;
    syncFilterWithSection();
    emit sectionChanged();
    emit viewStateChanged();
    emit libraryChanged();
}

void LibraryContentModel::syncFilterWithSection() {
    if (!m_library) return;
    if (m_section == QLatin1String("all") || m_section == QLatin1String("starred")) m_library->lists().setFilter(LibraryFilter::all);
    else if (m_section == QLatin1String("recent")) m_library->lists().setFilter(LibraryFilter::recent);
    else if (m_section == QLatin1String("scripts")) m_library->lists().setFilter(LibraryFilter::scripts);
}

QString LibraryContentModel::panelState() const {
    if (!m_library) return QStringLiteral("loading");
    const LibraryLists& lists = m_library->lists();
    const bool scripts = isScripts();
    if (lists.isLoading() && (scripts ? lists.scripts().isEmpty() : lists.presentations().isEmpty())) return QStringLiteral("loading");
    const bool noItem = scripts ? lists.filteredScripts().isEmpty() : lists.filteredPresentations().isEmpty();
    // A search shows only what it found, so finding nothing is its own state.
    if (noItem && !lists.searchQuery().isEmpty()) return QStringLiteral("noResults");
    const bool empty = noItem && (scripts ? lists.starredScripts().isEmpty() && lists.currentSpeechSubfolders().isEmpty()
                                          : lists.starredPresentations().isEmpty() && lists.currentPresentationSubfolders().isEmpty());
    return empty ? QStringLiteral("empty") : QStringLiteral("content");
}

bool LibraryContentModel::showsBreadcrumb() const {
    if (!m_library) return false;
    return isScripts() ? m_library->lists().currentSpeechFolder().has_value() : m_library->lists().currentPresentationFolder().has_value();
}

bool LibraryContentModel::unfiltered() const {
    if (!m_library->lists().searchQuery().isEmpty()) return false;
    return isScripts() ? m_library->lists().scriptsFilter() == ScriptsFilter::all : m_library->lists().filter() == LibraryFilter::all;
}

bool LibraryContentModel::showsStarred() const {
    if (!m_library || !unfiltered()) return false;
    return isScripts() ? !m_library->lists().starredScripts().isEmpty() : !m_library->lists().starredPresentations().isEmpty();
}

bool LibraryContentModel::showsFolders() const {
    if (!m_library || !unfiltered()) return false;
    return isScripts() ? !m_library->lists().currentSpeechSubfolders().isEmpty() : !m_library->lists().currentPresentationSubfolders().isEmpty();
}

bool LibraryContentModel::showsFolderEmptyState() const {
    if (!showsBreadcrumb() || !m_library->lists().searchQuery().isEmpty()) return false;
    return isScripts() ? m_library->lists().filteredScripts().isEmpty() && m_library->lists().currentSpeechSubfolders().isEmpty()
                       : m_library->lists().filteredPresentations().isEmpty() && m_library->lists().currentPresentationSubfolders().isEmpty();
}

// --- Header ---

bool LibraryContentModel::starredActive() const {
    if (!m_library) return false;
    return isScripts() ? m_library->lists().starredScriptsOnly() : m_library->lists().filter() == LibraryFilter::starred;
}

void LibraryContentModel::toggleStarred() {
    if (!m_library) return;
    LibraryLists& lists = m_library->lists();
    if (isScripts()) {
        lists.setStarredScriptsOnly(!lists.starredScriptsOnly());
        return;
    }
    const bool starring = lists.filter() != LibraryFilter::starred;
    lists.setFilter(starring ? LibraryFilter::starred : LibraryFilter::all);
    if (!starring) return;
    // The page beside the list does not keep a deck the filter hides.
    const std::optional<QUuid> selected = lists.selectedPresentationId();
    const QList<PresentationDTO>& shown = lists.filteredPresentations();
    if (selected && std::none_of(shown.cbegin(), shown.cend(), [&](const PresentationDTO& p) { return p.id == *selected; }))
        lists.setSelectedPresentationId(std::nullopt);
}

QVariantList LibraryContentModel::sortOptions() const {
    if (isScripts())
        return {option("recent", "sort.recent"), option("alphabetical", "sort.alphabetical"), option("duration", "sort.duration")};
    return {option("recent", "sort.recent"), option("name", "sort.name"), option("slides", "sort.slides"), option("created", "sort.created")};
}

QVariantList LibraryContentModel::filterOptions() const {
    if (!isScripts()) return {};
    return {option("all", "filter.all"), option("standalone", "filter.standalone"), option("linked", "filter.linked")};
}

QString LibraryContentModel::sortValue() const {
    if (!m_library) return {};
    return isScripts() ? m_library->lists().scriptsSortText() : m_library->lists().sortText();
}

void LibraryContentModel::setSortValue(const QString& value) {
    if (!m_library) return;
    if (isScripts()) m_library->lists().setScriptsSortText(value);
    else m_library->lists().setSortText(value);
}

QString LibraryContentModel::filterValue() const {
    return m_library && isScripts() ? m_library->lists().scriptsFilterText() : QString();
}

void LibraryContentModel::setFilterValue(const QString& value) {
    if (m_library && isScripts()) m_library->lists().setScriptsFilterText(value);
}

// --- The view's own memory ---

QString LibraryContentModel::highlightedFolderId() const { return libraryTextOfId(panel().highlightedFolder); }

QString LibraryContentModel::folderDropTargetId() const { return libraryTextOfId(panel().folderDropTarget); }

void LibraryContentModel::setBreadcrumbDropTargeted(bool value) {
    if (value == panel().breadcrumbDropTargeted) return;
    panel().breadcrumbDropTargeted = value;
    emit viewStateChanged();
}

void LibraryContentModel::setShowingGridDetail(bool value) {
    if (value == m_showingGridDetail) return;
    m_showingGridDetail = value;
    emit viewStateChanged();
}

// --- Clicks and navigation ---

void LibraryContentModel::selectItem(const QString& id) {
    if (!m_library) return;
    panel().highlightedFolder.reset();
    if (isScripts()) m_library->lists().setSelectedScriptIdText(id);
    else m_library->lists().setSelectedPresentationIdText(id);
    emit viewStateChanged();
}

void LibraryContentModel::highlightFolder(const QString& folderId) {
    if (!m_library) return;
    panel().highlightedFolder = libraryIdFromText(folderId);
    if (isScripts()) m_library->lists().setSelectedScriptId(std::nullopt);
    else m_library->lists().setSelectedPresentationId(std::nullopt);
    emit viewStateChanged();
}

void LibraryContentModel::openItemDetail(const QString& id) {
    selectItem(id);
    setShowingGridDetail(true);
}

void LibraryContentModel::openFolder(const QString& folderId) {
    if (!m_library) return;
    if (isScripts()) m_library->lists().openSpeechFolder(folderId);
    else m_library->lists().openPresentationFolder(folderId);
}

void LibraryContentModel::goHome() {
    if (!m_library) return;
    if (isScripts()) m_library->lists().navigateToSpeechRoot();
    else m_library->lists().navigateToPresentationRoot();
}

void LibraryContentModel::climbTo(const QString& folderId) {
    const auto id = libraryIdFromText(folderId);
    if (!m_library || !id) return;
    const auto current = [this] {
        return isScripts() ? m_library->lists().currentSpeechFolder() : m_library->lists().currentPresentationFolder();
    };
    // Stops at the chosen folder, or at the top level when it is not on the path.
    while (current() && current()->id != *id) {
        if (isScripts()) m_library->lists().navigateSpeechFolderUp();
        else m_library->lists().navigatePresentationFolderUp();
    }
}

int LibraryContentModel::folderItemCount(const QString& folderId) const {
    const auto id = libraryIdFromText(folderId);
    if (!m_library || !id) return 0;
    return isScripts() ? m_library->lists().scriptCount(*id) : m_library->lists().presentationCount(*id);
}

QVariantList LibraryContentModel::breadcrumbPath() const {
    QVariantList path;
    if (!m_library) return path;
    for (const FolderDTO& folder : isScripts() ? m_library->lists().currentSpeechFolderPath() : m_library->lists().currentPresentationFolderPath())
        path << libraryRecordMap(folder);
    return path;
}

// --- Drag and drop ---

QString LibraryContentModel::itemDragPayload(const QString& id) const {
    const auto wanted = libraryIdFromText(id);
    if (!wanted) return {};
    return QString::fromUtf8(isScripts() ? SpeechDragItem{*wanted}.encoded() : PresentationDragItem{*wanted}.encoded());
}

QString LibraryContentModel::folderDragPayload(const QString& folderId) const {
    const auto wanted = libraryIdFromText(folderId);
    return wanted ? QString::fromUtf8(FolderDragItem{*wanted}.encoded()) : QString();
}

QString LibraryContentModel::itemDragType() const {
    return QString::fromLatin1(isScripts() ? SpeechDragItem::contentType : PresentationDragItem::contentType);
}

void LibraryContentModel::updateFolderDropTarget(bool targeted, const QString& folderId) {
    const auto id = libraryIdFromText(folderId);
    if (!id) return;
    std::optional<QUuid>& target = panel().folderDropTarget;
    if (targeted) {
        if (target == id) return;
        target = id;
    } else {
        // A late leaving report of the previous folder keeps the new folder's highlight.
        if (target != id) return;
        target.reset();
    }
    emit viewStateChanged();
}

bool LibraryContentModel::dropItemsOnFolder(const QStringList& payloads, const QString& folderId) {
    const auto id = libraryIdFromText(folderId);
    if (!id) return false;
    return isScripts() ? dropScripts(SpeechDragItem::decodeAll(payloads), id)
                       : dropPresentations(PresentationDragItem::decodeAll(payloads), id);
}

bool LibraryContentModel::dropItemsOnRoot(const QStringList& payloads) {
    return isScripts() ? dropScripts(SpeechDragItem::decodeAll(payloads), std::nullopt)
                       : dropPresentations(PresentationDragItem::decodeAll(payloads), std::nullopt);
}

bool LibraryContentModel::dropFoldersOnFolder(const QStringList& payloads, const QString& folderId) {
    const auto id = libraryIdFromText(folderId);
    return id && dropFolders(FolderDragItem::decodeAll(payloads), *id);
}

bool LibraryContentModel::dropPresentations(const QList<PresentationDragItem>& items, const std::optional<QUuid>& folderId) {
    if (!m_library || items.isEmpty()) return false;
    const auto dropped = presentation(items.first().presentationId);  // further items of one drop are ignored
    if (!dropped || dropped->folderId == folderId) return false;      // gone, or already there
    runPresentationAction(dropped->id, folderId ? LibraryMenu::Action::MoveToFolder : LibraryMenu::Action::MoveToRoot, folderId);
    return true;
}

bool LibraryContentModel::dropScripts(const QList<SpeechDragItem>& items, const std::optional<QUuid>& folderId) {
    if (!m_library || items.isEmpty()) return false;
    const auto dropped = script(items.first().speechId);
    if (!dropped || dropped->folderId == folderId) return false;
    runScriptAction(dropped->id, folderId ? LibraryMenu::Action::MoveToFolder : LibraryMenu::Action::MoveToRoot, folderId);
    return true;
}

bool LibraryContentModel::dropFolders(const QList<FolderDragItem>& items, const QUuid& folderId) {
    if (!m_library || items.isEmpty()) return false;
    const QUuid dragged = items.first().folderId;
    const auto target = folder(folderId);
    // Folders go into top-level folders only, so none can land inside itself or its own subfolder.
    if (dragged == folderId || !target || target->parentFolderId) return false;
    if (isScripts())
        startOn<LibraryFolders>(m_library->folderManagement(), [dragged, folderId](LibraryFolders& folders) {
            return folders.moveSpeechFolderToFolder(dragged, folderId);
        });
    else
        startOn<LibraryFolders>(m_library->folderManagement(), [dragged, folderId](LibraryFolders& folders) {
            return folders.moveFolderToFolder(dragged, folderId);
        });
    return true;
}

// --- Menus ---

QVariantList LibraryContentModel::itemMenu(const QString& id) const {
    const auto wanted = libraryIdFromText(id);
    if (!m_library || !wanted) return {};
    if (isScripts()) {
        const auto item = script(*wanted);
        return item ? LibraryItemMenus::forViews(LibraryItemMenus::scriptMenu(*item, m_library->lists().speechFolders())) : QVariantList();
    }
    const auto item = presentation(*wanted);
    return item ? LibraryItemMenus::forViews(LibraryItemMenus::presentationMenu(*item, m_library->lists().folders())) : QVariantList();
}

QVariantList LibraryContentModel::folderMenu(const QString& folderId) const {
    if (!m_library || !libraryIdFromText(folderId)) return {};
    const auto& current = isScripts() ? m_library->lists().currentSpeechFolder() : m_library->lists().currentPresentationFolder();
    // Subfolders are offered down to the third level.
    const bool offersSubfolder = !current || !current->parentFolderId;
    return LibraryItemMenus::forViews(LibraryItemMenus::folderMenu(isScripts(), offersSubfolder));
}

void LibraryContentModel::runItemAction(const QString& id, LibraryMenu::Action action, const QString& folderId) {
    const auto item = libraryIdFromText(id);
    if (!m_library || !item) return;
    if (isScripts()) runScriptAction(*item, action, libraryIdFromText(folderId));
    else runPresentationAction(*item, action, libraryIdFromText(folderId));
}

void LibraryContentModel::runPresentationAction(const QUuid& id, LibraryMenu::Action action, const std::optional<QUuid>& folderId) {
    using Action = LibraryMenu::Action;
    LibraryLists& lists = m_library->lists();
    switch (action) {
    case Action::ToggleStar: startOn<LibraryLists>(lists, [id](LibraryLists& area) { return area.toggleStar(id); }); break;
    case Action::Duplicate:
        startOn<LibraryLists>(lists, [id](LibraryLists& area) { return area.duplicatePresentation(id); });
        break;
    case Action::Delete: startOn<LibraryLists>(lists, [id](LibraryLists& area) { return area.deletePresentation(id); }); break;
    case Action::MoveToRoot:
    case Action::MoveToFolder: {
        const std::optional<QUuid> target = action == Action::MoveToFolder ? folderId : std::nullopt;
        startOn<LibraryFolders>(m_library->folderManagement(), [id, target](LibraryFolders& folders) {
            return folders.movePresentationToFolder(id, target);
        });
        break;
    }
    default: break;  // open and share are the view's; the others are not a presentation's
    }
}

void LibraryContentModel::runScriptAction(const QUuid& id, LibraryMenu::Action action, const std::optional<QUuid>& folderId) {
    using Action = LibraryMenu::Action;
    LibraryScripts& scripts = m_library->scriptManagement();
    switch (action) {
    case Action::ToggleStar: startOn<LibraryScripts>(scripts, [id](LibraryScripts& area) { return area.toggleScriptStar(id); }); break;
    case Action::Duplicate: startOn<LibraryScripts>(scripts, [id](LibraryScripts& area) { return area.duplicateScript(id); }); break;
    case Action::Delete: startOn<LibraryScripts>(scripts, [id](LibraryScripts& area) { return area.deleteScript(id); }); break;
    case Action::MoveToRoot:
    case Action::MoveToFolder: {
        const std::optional<QUuid> target = action == Action::MoveToFolder ? folderId : std::nullopt;
        startOn<LibraryFolders>(m_library->folderManagement(), [id, target](LibraryFolders& folders) {
            return folders.moveScriptToFolder(id, target);
        });
        break;
    }
    case Action::Edit: scripts.setEditingScript(script(id)); break;
    default: break;
    }
}

void LibraryContentModel::runFolderAction(const QString& folderId, LibraryMenu::Action action) {
    const auto id = libraryIdFromText(folderId);
    if (!m_library || !id) return;
    LibraryFolders& folders = m_library->folderManagement();
    const bool scripts = isScripts();
    switch (action) {
    case LibraryMenu::Action::CreateSubfolder:
        // A speech folder's new subfolder goes into the folder open in the panel.
        if (scripts) {
            folders.setIsShowingNewSpeechFolder(true);
        } else {
            folders.setNewFolderParentId(id);
            folders.setIsShowingNewFolder(true);
        }
        break;
    case LibraryMenu::Action::Rename:
        if (scripts) folders.setSpeechFolderToRename(folder(*id));
        else folders.setFolderToRename(folder(*id));
        break;
    case LibraryMenu::Action::DeleteFolder:
        if (scripts) folders.setSpeechFolderToDelete(folder(*id));
        else folders.setFolderToDelete(folder(*id));
        break;
    default: break;
    }
}

// --- Texts ---

std::optional<PresentationDTO> LibraryContentModel::listedPresentation(const QString& id) const {
    const auto wanted = libraryIdFromText(id);
    if (!m_library || !wanted || isScripts()) return std::nullopt;
    return presentation(*wanted);
}

std::optional<ScriptDTO> LibraryContentModel::listedScript(const QString& id) const {
    const auto wanted = libraryIdFromText(id);
    if (!m_library || !wanted || !isScripts()) return std::nullopt;
    return script(*wanted);
}

QString LibraryContentModel::subtitleText(const QString& id) const {
    if (const auto item = listedScript(id))
        return LocaleDigits::count(QStringLiteral("library.words.count"), countWords(item->content)) + QStringLiteral(" • ")
               + durationText(id);
    const auto item = listedPresentation(id);
    if (!item) return {};
    const QString format = SourceFormatDTOInfo::displayName(item->sourceFormat);
    if (!isFileFormat(item->sourceFormat))
        return format + QStringLiteral(" • ") + (item->externalUrl ? QUrl(*item->externalUrl).host() : QString());
    return LocaleDigits::count(QStringLiteral("common.slidesCount"), item->slideCount) + QStringLiteral(" • ") + format;
}

QString LibraryContentModel::dateText(const QString& id) const {
    if (const auto item = listedScript(id)) return RelativeDateFormatter::format(item->updatedAt, m_clock->now());
    const auto item = listedPresentation(id);
    return item ? RelativeDateFormatter::format(item->lastAccessedAt, m_clock->now()) : QString();
}

QString LibraryContentModel::detailText(const QString& id) const {
    const auto item = listedPresentation(id);
    if (!item) return {};
    if (!isFileFormat(item->sourceFormat)) return SourceFormatDTOInfo::displayName(item->sourceFormat);
    return LocaleDigits::count(QStringLiteral("common.slidesCount"), item->slideCount);
}

QString LibraryContentModel::formatText(const QString& id) const {
    const auto item = listedPresentation(id);
    return item ? SourceFormatDTOInfo::displayName(item->sourceFormat) : QString();
}

QString LibraryContentModel::symbolName(const QString& id) const {
    const auto item = listedPresentation(id);
    return item ? SourceFormatDTOInfo::systemImageName(item->sourceFormat) : QString();
}

QString LibraryContentModel::markText(const QString& id) const {
    const auto item = listedPresentation(id);
    if (!item) return {};
    if (SourceFormatDTOInfo::isDesktopAppFormat(item->sourceFormat)) return QStringLiteral("app");
    return isFileFormat(item->sourceFormat) ? QString() : QStringLiteral("web");
}

QString LibraryContentModel::durationText(const QString& id) const {
    const auto item = listedScript(id);
    return item ? LocaleDigits::apply(ScriptText::speakingTimeText(countWords(item->content))) : QString();
}

QString LibraryContentModel::linkKey(const QString& id) const {
    const auto item = listedScript(id);
    if (!item) return {};
    return item->presentationId ? QStringLiteral("scripts.detail.linked") : QStringLiteral("scripts.detail.standalone");
}

QString LibraryContentModel::labelText(const QString& id) const {
    const auto item = listedScript(id);
    if (!item) return {};
    return L10n::localized(item->presentationId ? QStringLiteral("accessibility.script.linked.label")
                                                : QStringLiteral("accessibility.script.standalone.label"),
                           {item->name});
}

QString LibraryContentModel::itemCountText(int count) { return LocaleDigits::count(QStringLiteral("common.itemCount"), count); }

std::optional<PresentationDTO> LibraryContentModel::presentation(const QUuid& id) const {
    return recordById(m_library->lists().presentations(), m_presentationRows, id);
}

std::optional<ScriptDTO> LibraryContentModel::script(const QUuid& id) const {
    return recordById(m_library->lists().scripts(), m_scriptRows, id);
}

std::optional<FolderDTO> LibraryContentModel::folder(const QUuid& id) const {
    for (const FolderDTO& folder : isScripts() ? m_library->lists().speechFolders() : m_library->lists().folders())
        if (folder.id == id) return folder;
    return std::nullopt;
}

}  // namespace tamvelo
