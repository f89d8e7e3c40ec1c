#include "TamveloMac/library/content/LibraryContentModel.h"

#include "Platform/Clock.h"
#include "TamveloCore/DurationFormatter.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/RelativeDateFormatter.h"
#include "TamveloData/SourceFormatDTO.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/library/content/LibraryItemMenus.h"
#include "TamveloMac/library/lists/LibraryListModel.h"
#include "TamveloMac/library/LibraryViewModel.h"

#include <QUrl>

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
}  // namespace

LibraryContentModel::LibraryContentModel(QObject* parent) : QObject(parent) {}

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
    if (isScripts()) {
        if (m_library->lists().isLoading() && m_library->lists().scripts().isEmpty()) return QStringLiteral("loading");
        const bool empty = m_library->lists().filteredScripts().isEmpty() && m_library->lists().starredScripts().isEmpty()
                           && m_library->lists().currentSpeechSubfolders().isEmpty();
        return empty ? QStringLiteral("empty") : QStringLiteral("content");
    }
    if (m_library->lists().isLoading() && m_library->lists().presentations().isEmpty()) return QStringLiteral("loading");
    const bool empty = m_library->lists().filteredPresentations().isEmpty() && m_library->lists().starredPresentations().isEmpty()
                       && m_library->lists().currentPresentationSubfolders().isEmpty();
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
    if (!showsBreadcrumb()) return false;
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
    if (isScripts()) m_library->lists().setStarredScriptsOnly(!m_library->lists().starredScriptsOnly());
    else m_library->lists().setFilter(m_library->lists().filter() == LibraryFilter::starred ? LibraryFilter::all : LibraryFilter::starred);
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
    m_library->folderManagement().movePresentationToFolder(upperUUIDString(dropped->id), libraryTextOfId(folderId));
    return true;
}

bool LibraryContentModel::dropScripts(const QList<SpeechDragItem>& items, const std::optional<QUuid>& folderId) {
    if (!m_library || items.isEmpty()) return false;
    const auto dropped = script(items.first().speechId);
    if (!dropped || dropped->folderId == folderId) return false;
    m_library->folderManagement().moveScriptToFolder(upperUUIDString(dropped->id), libraryTextOfId(folderId));
    return true;
}

bool LibraryContentModel::dropFolders(const QList<FolderDragItem>& items, const QUuid& folderId) {
    if (!m_library || items.isEmpty()) return false;
    const QUuid dragged = items.first().folderId;
    const auto target = folder(folderId);
    // Folders go into top-level folders only, so none can land inside itself or its own subfolder.
    if (dragged == folderId || !target || target->parentFolderId) return false;
    if (isScripts()) m_library->folderManagement().moveSpeechFolderToFolder(upperUUIDString(dragged), upperUUIDString(folderId));
    else m_library->folderManagement().moveFolderToFolder(upperUUIDString(dragged), upperUUIDString(folderId));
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

void LibraryContentModel::runItemAction(const QString& id, const QString& action, const QString& folderId) {
    if (!m_library) return;
    const bool scripts = isScripts();
    if (action == QLatin1String("toggleStar")) scripts ? m_library->scriptManagement().toggleScriptStar(id) : m_library->lists().toggleStar(id);
    else if (action == QLatin1String("duplicate")) scripts ? m_library->scriptManagement().duplicateScript(id) : m_library->lists().duplicatePresentation(id);
    else if (action == QLatin1String("delete")) scripts ? m_library->scriptManagement().deleteScript(id) : m_library->lists().deletePresentation(id);
    else if (action == QLatin1String("moveToRoot")) scripts ? m_library->folderManagement().moveScriptToFolder(id, {}) : m_library->folderManagement().movePresentationToFolder(id, {});
    else if (action == QLatin1String("moveToFolder"))
        scripts ? m_library->folderManagement().moveScriptToFolder(id, folderId) : m_library->folderManagement().movePresentationToFolder(id, folderId);
    else if (action == QLatin1String("edit") && scripts) m_library->scriptManagement().setEditingScriptValue(id);
}

void LibraryContentModel::runFolderAction(const QString& folderId, const QString& action) {
    const auto id = libraryIdFromText(folderId);
    if (!m_library || !id) return;
    const bool scripts = isScripts();
    if (action == QLatin1String("createSubfolder")) {
        // A speech folder's new subfolder goes into the folder open in the panel.
        if (!scripts) m_library->folderManagement().setNewFolderParentId(id);
        scripts ? m_library->folderManagement().setIsShowingNewSpeechFolder(true) : m_library->folderManagement().setIsShowingNewFolder(true);
    } else if (action == QLatin1String("rename")) {
        scripts ? m_library->folderManagement().setSpeechFolderToRenameValue(folderId) : m_library->folderManagement().setFolderToRenameValue(folderId);
    } else if (action == QLatin1String("deleteFolder")) {
        scripts ? m_library->folderManagement().setSpeechFolderToDeleteValue(folderId) : m_library->folderManagement().setFolderToDeleteValue(folderId);
    }
}

// --- Texts ---

QString LibraryContentModel::itemText(const QString& id, const QString& key) const {
    const auto wanted = libraryIdFromText(id);
    if (!m_library || !wanted) return {};
    if (isScripts()) {
        const auto item = script(*wanted);
        if (!item) return {};
        if (key == u"date") return RelativeDateFormatter::format(item->updatedAt, Clock::shared().now());
        if (key == u"linkKey") return item->presentationId ? QStringLiteral("scripts.detail.linked") : QStringLiteral("scripts.detail.standalone");
        if (key == u"label")
            return L10n::localized(item->presentationId ? QStringLiteral("accessibility.script.linked.label")
                                                        : QStringLiteral("accessibility.script.standalone.label"),
                                   {item->name});
        if (key != u"duration" && key != u"subtitle") return {};
        const QString duration = DurationFormatter::format(item->estimatedDurationSeconds);
        if (key == u"duration") return duration;
        return L10n::localized(QStringLiteral("library.words.count"), {item->wordCount}) + QStringLiteral(" • ") + duration;
    }
    const auto item = presentation(*wanted);
    if (!item) return {};
    const bool file = isFileFormat(item->sourceFormat);
    if (key == u"date") return RelativeDateFormatter::format(item->lastAccessedAt, Clock::shared().now());
    if (key == u"symbol") return SourceFormatDTOInfo::systemImageName(item->sourceFormat);
    if (key == u"mark") {
        if (SourceFormatDTOInfo::isDesktopAppFormat(item->sourceFormat)) return QStringLiteral("app");
        return file ? QString() : QStringLiteral("web");
    }
    const QString format = SourceFormatDTOInfo::displayName(item->sourceFormat);
    if (key == u"format") return format;
    if (key != u"detail" && key != u"subtitle") return {};
    if (!file) return key == u"detail" ? format : format + QStringLiteral(" • ") + (item->externalUrl ? QUrl(*item->externalUrl).host() : QString());
    const QString slides = L10n::localized(QStringLiteral("common.slidesCount"), {item->slideCount});
    return key == u"detail" ? slides : slides + QStringLiteral(" • ") + format;
}

QString LibraryContentModel::itemCountText(int count) { return L10n::localized(QStringLiteral("common.itemCount"), {count}); }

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
