// The lists the panels show, derived from the published state whenever what they read
// changes: folder scope, search, filters and stable sorts.
#include "TamveloMac/library/lists/LibraryLists.h"
#include "TamveloMac/library/webdecks/LibraryWebDecks.h"

#include "TamveloData/UUIDString.h"

#include <QCollator>
#include <algorithm>

namespace tamvelo {
namespace {

bool isWebFormat(const PresentationDTO& presentation) { return SourceFormatDTOInfo::isWebFormat(presentation.sourceFormat); }
bool isFileFormat(const PresentationDTO& presentation) { return !isWebFormat(presentation); }

// Letter case is ignored, accents are not.
bool matchesSearch(const QString& field, const QString& query) { return field.contains(query, Qt::CaseInsensitive); }
bool matchesSearch(const std::optional<QString>& field, const QString& query) {
    return field && matchesSearch(*field, query);
}

bool isIn(const std::optional<QUuid>& folderId, const std::optional<QUuid>& scope) {
    return scope ? folderId == scope : !folderId;
}

template <typename T, typename Keep>
QList<T> keepWhere(const QList<T>& list, Keep keep) {
    QList<T> result;
    for (const T& item : list)
        if (keep(item)) result << item;
    return result;
}

// Newest first, larger first and name order; equal keys keep their order.
template <typename T, typename Key>
void sortDescending(QList<T>& list, Key key) {
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return key(a) > key(b); });
}
template <typename T>
void sortByName(QList<T>& list) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(),
                     [&](const T& a, const T& b) { return collator.compare(a.name, b.name) < 0; });
}

void sortPresentations(QList<PresentationDTO>& list, LibrarySort sort, bool slidesBySlideCount) {
    switch (sort) {
    case LibrarySort::recent: sortDescending(list, [](const PresentationDTO& p) { return p.lastAccessedAt; }); break;
    case LibrarySort::name: sortByName(list); break;
    case LibrarySort::slides:
        if (slidesBySlideCount) sortDescending(list, [](const PresentationDTO& p) { return p.slideCount; });
        else sortDescending(list, [](const PresentationDTO& p) { return p.lastAccessedAt; });
        break;
    case LibrarySort::created: sortDescending(list, [](const PresentationDTO& p) { return p.createdAt; }); break;
    }
}

}  // namespace

QList<PresentationDTO> LibraryLists::buildFilteredPresentations() const {
    QList<PresentationDTO> result;
    if (!m_searchQuery.isEmpty()) {
        // The search covers every folder.
        result = keepWhere(m_presentations, [&](const PresentationDTO& p) {
            return isFileFormat(p) && (matchesSearch(p.name, m_searchQuery) || matchesSearch(p.description, m_searchQuery));
        });
    } else {
        const std::optional<QUuid> scope =
            m_currentPresentationFolder ? std::optional<QUuid>(m_currentPresentationFolder->id) : m_selectedFolderId;
        result = keepWhere(m_presentations,
                           [&](const PresentationDTO& p) { return isFileFormat(p) && isIn(p.folderId, scope); });
    }
    switch (m_filter) {
    case LibraryFilter::all: break;
    case LibraryFilter::starred: result = keepWhere(result, [](const PresentationDTO& p) { return p.isStarred; }); break;
    case LibraryFilter::recent: result = result.mid(0, 10); break;
    case LibraryFilter::scripts: return {};
    }
    sortPresentations(result, m_sort, true);
    return result;
}

QList<PresentationDTO> LibraryWebDecks::filteredWebLinks() const {
    QList<PresentationDTO> result;
    if (!m_webLinksSearchQuery.isEmpty()) {
        result = keepWhere(m_lists.presentations(), [&](const PresentationDTO& p) {
            return isWebFormat(p) &&
                   (matchesSearch(p.name, m_webLinksSearchQuery) || matchesSearch(p.externalUrl, m_webLinksSearchQuery));
        });
    } else {
        const std::optional<QUuid> scope =
            m_currentWebLinksFolder ? std::optional<QUuid>(m_currentWebLinksFolder->id) : std::nullopt;
        result = keepWhere(m_lists.presentations(),
                           [&](const PresentationDTO& p) { return isWebFormat(p) && isIn(p.folderId, scope); });
    }
    if (m_webLinksStarredOnly) result = keepWhere(result, [](const PresentationDTO& p) { return p.isStarred; });
    sortPresentations(result, m_webLinksSort, false);
    return result;
}

QList<ScriptDTO> LibraryLists::buildFilteredScripts() const {
    const std::optional<QUuid> scope =
        m_currentSpeechFolder ? std::optional<QUuid>(m_currentSpeechFolder->id) : m_selectedSpeechFolderId;
    QList<ScriptDTO> result = keepWhere(m_scripts, [&](const ScriptDTO& s) {
        if (!isIn(s.folderId, scope)) return false;
        if (m_starredScriptsOnly && !s.isStarred) return false;
        if (m_scriptsFilter == ScriptsFilter::standalone && s.presentationId) return false;
        if (m_scriptsFilter == ScriptsFilter::linked && !s.presentationId) return false;
        // Unlike the presentations search, this one stays inside the scope and the filters.
        return m_searchQuery.isEmpty() || matchesSearch(s.name, m_searchQuery) || matchesSearch(s.content, m_searchQuery);
    });
    switch (m_scriptsSort) {
    case ScriptsSort::recent: sortDescending(result, [](const ScriptDTO& s) { return s.updatedAt; }); break;
    case ScriptsSort::alphabetical: sortByName(result); break;
    case ScriptsSort::duration: sortDescending(result, [](const ScriptDTO& s) { return s.estimatedDurationSeconds; }); break;
    }
    return result;
}

QList<PresentationDTO> LibraryWebDecks::webLinks() const { return keepWhere(m_lists.presentations(), isWebFormat); }
QList<PresentationDTO> LibraryWebDecks::starredWebLinks() const {
    return keepWhere(m_lists.presentations(), [](const PresentationDTO& p) { return p.isStarred && isWebFormat(p); });
}

namespace {
QList<FolderDTO> childrenOf(const QList<FolderDTO>& folders, const std::optional<FolderDTO>& parent) {
    const std::optional<QUuid> parentId = parent ? std::optional<QUuid>(parent->id) : std::nullopt;
    return keepWhere(folders, [&](const FolderDTO& f) { return isIn(f.parentFolderId, parentId); });
}
template <typename T, typename Keep>
int countWhere(const QList<T>& list, Keep keep) {
    return int(std::count_if(list.begin(), list.end(), keep));
}
}  // namespace

QList<FolderDTO> LibraryWebDecks::currentWebLinksSubfolders() const {
    return childrenOf(m_lists.folders(), m_currentWebLinksFolder);
}

void LibraryLists::refreshDerivedLists(unsigned which) {
    if (which & kFilteredPresentations) m_filteredPresentationsModel->setItems(buildFilteredPresentations());
    if (which & kFilteredScripts) m_filteredScriptsModel->setItems(buildFilteredScripts());
    if (which & kStarredPresentations)
        m_starredPresentationsModel->setItems(
            keepWhere(m_presentations, [](const PresentationDTO& p) { return p.isStarred && isFileFormat(p); }));
    if (which & kStarredScripts)
        m_starredScriptsModel->setItems(keepWhere(m_scripts, [](const ScriptDTO& s) { return s.isStarred; }));
    if (which & kRootFolders) m_rootFoldersModel->setItems(childrenOf(m_folders, std::nullopt));
    if (which & kRootSpeechFolders) m_rootSpeechFoldersModel->setItems(childrenOf(m_speechFolders, std::nullopt));
    if (which & kPresentationSubfolders)
        m_presentationSubfoldersModel->setItems(childrenOf(m_folders, m_currentPresentationFolder));
    if (which & kSpeechSubfolders) m_speechSubfoldersModel->setItems(childrenOf(m_speechFolders, m_currentSpeechFolder));
}

bool LibraryLists::presentationIsInFolder(const PresentationDTO& presentation, const QUuid& folderId) {
    return presentation.folderId && *presentation.folderId == folderId;
}
bool LibraryLists::scriptIsInFolder(const ScriptDTO& script, const QUuid& folderId) {
    return script.folderId && *script.folderId == folderId;
}

int LibraryLists::subfolderCount(const QUuid& id) const {
    return countWhere(m_folders, [&](const FolderDTO& f) { return f.parentFolderId && *f.parentFolderId == id; });
}
int LibraryLists::presentationCount(const QUuid& id) const {
    return countWhere(m_presentations, [&](const PresentationDTO& p) { return presentationIsInFolder(p, id); });
}
int LibraryLists::filePresentationCount(const QUuid& id) const {
    return countWhere(m_presentations,
                      [&](const PresentationDTO& p) { return presentationIsInFolder(p, id) && isFileFormat(p); });
}
int LibraryLists::webLinkCount(const QUuid& id) const {
    return countWhere(m_presentations,
                      [&](const PresentationDTO& p) { return presentationIsInFolder(p, id) && isWebFormat(p); });
}
int LibraryLists::speechSubfolderCount(const QUuid& id) const {
    return countWhere(m_speechFolders, [&](const FolderDTO& f) { return f.parentFolderId && *f.parentFolderId == id; });
}
int LibraryLists::scriptCount(const QUuid& id) const {
    return countWhere(m_scripts, [&](const ScriptDTO& s) { return scriptIsInFolder(s, id); });
}

// An identifier text that does not parse names no folder, so nothing is in it.
#define TAMVELO_LIBRARY_COUNT_BY_TEXT(name)                                  \
    int LibraryLists::name(const QString& folderId) const {              \
        const std::optional<QUuid> id = libraryIdFromText(folderId);          \
        return id ? name(*id) : 0;                                           \
    }
TAMVELO_LIBRARY_COUNT_BY_TEXT(subfolderCount)
TAMVELO_LIBRARY_COUNT_BY_TEXT(presentationCount)
TAMVELO_LIBRARY_COUNT_BY_TEXT(filePresentationCount)
TAMVELO_LIBRARY_COUNT_BY_TEXT(webLinkCount)
TAMVELO_LIBRARY_COUNT_BY_TEXT(speechSubfolderCount)
TAMVELO_LIBRARY_COUNT_BY_TEXT(scriptCount)
#undef TAMVELO_LIBRARY_COUNT_BY_TEXT

}  // namespace tamvelo
