// Loading the library, the selected presentation's detail, and resetting the state.
#include "TamveloMac/library/LibraryViewModel.h"

#include "Platform/Error.h"
#include "Platform/TaskGroup.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloMac/sync/LibraryCache.h"

#include <QPointer>

namespace tamvelo {
namespace {

bool hasFolder(const QList<FolderDTO>& folders, const std::optional<QUuid>& id) {
    for (const FolderDTO& folder : folders)
        if (folder.id == *id) return true;
    return false;
}

}  // namespace

QCoro::Task<> LibraryViewModel::loadLibrary() {
    // A call during a load asks for what may have changed since that load began: it runs after it.
    if (m_isLoading) {
        m_loadAgain = true;
        co_return;
    }
    QPointer<LibraryViewModel> self(this);
    setIsLoading(true);
    setError(nullptr);

    struct Fetched {
        QList<PresentationDTO> presentations;
        QList<ScriptDTO> scripts;
        QList<FolderDTO> folders;
        QList<FolderDTO> speechFolders;
    };
    auto fetched = std::make_shared<Fetched>();
    const LibraryRepositories repos = m_repos;
    std::exception_ptr failure;
    {
        // All four at once; the first failure cancels the others and drops every result.
        TaskGroup<void> group;
        group.add([repos, fetched](CancellationToken) -> QCoro::Task<> {
            fetched->presentations = co_await repos.presentations->fetchAll();
        });
        group.add([repos, fetched](CancellationToken) -> QCoro::Task<> {
            fetched->scripts = co_await repos.scripts->fetchScripts();
        });
        group.add([repos, fetched](CancellationToken) -> QCoro::Task<> {
            fetched->folders = co_await repos.folders->fetchFolders();
        });
        group.add([repos, fetched](CancellationToken) -> QCoro::Task<> {
            fetched->speechFolders = co_await repos.speechFolders->fetchFolders();
        });
        try {
            co_await group.waitAll();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self) co_return;

    if (!failure) {
        setPresentations(fetched->presentations);
        setScripts(fetched->scripts);
        setFolders(fetched->folders);
        setSpeechFolders(fetched->speechFolders);
        if (m_selectedFolderId && !hasFolder(m_folders, m_selectedFolderId)) setSelectedFolderId(std::nullopt);
        if (m_selectedSpeechFolderId && !hasFolder(m_speechFolders, m_selectedSpeechFolderId))
            setSelectedSpeechFolderId(std::nullopt);
        // One batch off the GUI thread: thousands of records never stall the window.
        const QList<PresentationDTO> toCache = m_presentations;
        co_await m_cache.cachePresentations(toCache);
        if (!self) co_return;
        m_logger.info(u"Loaded %ld presentations, %ld scripts, %ld folders, %ld speech folders", m_presentations.size(),
                      m_scripts.size(), m_folders.size(), m_speechFolders.size());
    } else {
        fail(failure, u"Failed to load library: %@");
        // Read off the GUI thread: thousands of records never stall the window.
        QList<PresentationDTO> records = co_await m_cache.loadAllCachedPresentationsInBackground();
        if (!self) co_return;
        setPresentations(records);
    }
    setIsLoading(false);
    if (std::exchange(m_loadAgain, false)) startLoadLibrary();
}

QCoro::Task<> LibraryViewModel::loadPresentationDetail(std::optional<QUuid> id) {
    // Each load is numbered; only the newest load may publish, and only while its presentation
    // is still the selected one, so a late answer never shows under another selection.
    const quint64 generation = ++m_detailGeneration;
    m_linksAddedDuringDetail.clear();
    m_linksDeletedDuringDetail.clear();
    if (!id) {
        setSelectedPresentation(std::nullopt);
        setSelectedPresentationSlides({});
        setSelectedPresentationLinks({});
        setSelectedPresentationScripts({});
        co_return;
    }
    if (m_selectedPresentationId != id) co_return;
    QPointer<LibraryViewModel> self(this);
    const QUuid presentationId = *id;

    std::optional<PresentationDTO> record;
    for (const PresentationDTO& presentation : m_presentations)
        if (presentation.id == presentationId) {
            record = presentation;
            break;
        }
    setSelectedPresentation(record);
    setSelectedPresentationSlides(m_cache.loadCachedSlides(presentationId));

    const LibraryRepositories repos = m_repos;
    startTask([presentations = repos.presentations, presentationId](CancellationToken) -> QCoro::Task<> {
        try {
            co_await presentations->touch(presentationId);
        } catch (...) {
            // The access time is a nicety; the detail does not depend on it.
        }
    });

    struct Fetched {
        QList<SlideDTO> slides;
        QList<PresentationLinkDTO> links;
        QList<ScriptDTO> scripts;
    };
    auto fetched = std::make_shared<Fetched>();
    std::exception_ptr failure;
    {
        TaskGroup<void> group;
        group.add([repos, fetched, presentationId](CancellationToken) -> QCoro::Task<> {
            fetched->slides = co_await repos.slides->fetchSlides(presentationId);
        });
        group.add([repos, fetched, presentationId](CancellationToken) -> QCoro::Task<> {
            fetched->links = co_await repos.links->fetchLinks(presentationId);
        });
        group.add([repos, fetched, presentationId](CancellationToken) -> QCoro::Task<> {
            fetched->scripts = co_await repos.scripts->fetchScriptsForPresentation(presentationId);
        });
        try {
            co_await group.waitAll();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self) co_return;
    if (failure) {
        if (!isCancellation(failure))
            m_logger.error(u"Failed to load presentation detail: %@", errorDescriptionOf(failure));
        co_return;
    }
    if (generation != m_detailGeneration || m_selectedPresentationId != id) {
        m_logger.debug(u"Dropped the detail of a presentation that is no longer selected");
        co_return;
    }
    setSelectedPresentationSlides(fetched->slides);
    setSelectedPresentationLinks(
        mergeFetchedLinks(fetched->links, presentationId, m_linksAddedDuringDetail, m_linksDeletedDuringDetail));
    setSelectedPresentationScripts(fetched->scripts);
    m_cache.cacheSlides(fetched->slides, presentationId);
    if (m_selectedPresentation) {
        startDetached([self, presentation = *m_selectedPresentation, slides = fetched->slides]() -> QCoro::Task<> {
            if (self) co_await self->downloadMissingThumbnails(presentation, slides);
        });
    }
}

QCoro::Task<> LibraryViewModel::downloadMissingThumbnails(PresentationDTO presentation, QList<SlideDTO> slides) {
    if (slides.isEmpty()) co_return;
    // A cached first thumbnail means the presentation was opened before.
    if (m_cache.loadThumbnail(presentation.id, slides.first().slideNumber)) co_return;
    QPointer<LibraryViewModel> self(this);
    const auto download = m_repos.download;
    for (const SlideDTO& slide : slides) {
        if (!slide.thumbnailPath) continue;
        if (m_cache.loadThumbnail(presentation.id, slide.slideNumber)) continue;
        try {
            const QByteArray bytes = co_await download(Bucket::presentationAssets, *slide.thumbnailPath);
            if (!self) co_return;
            m_cache.saveThumbnail(bytes, presentation.id, slide.slideNumber);
        } catch (...) {
            if (!self) co_return;
            m_logger.error(u"Failed to download thumbnail %ld: %@", slide.slideNumber,
                           errorDescriptionOf(std::current_exception()));
        }
    }
}

void LibraryViewModel::resetLibrary() {
    setPresentations({});
    setScripts({});
    setFolders({});
    setSpeechFolders({});
    setSelectedPresentationId(std::nullopt);
    setSelectedScriptId(std::nullopt);
    setSelectedPresentation(std::nullopt);
    setSelectedPresentationSlides({});
    setSelectedPresentationLinks({});
    setSelectedPresentationScripts({});
    setSelectedFolderId(std::nullopt);
    setSelectedSpeechFolderId(std::nullopt);
    setCurrentPresentationFolder(std::nullopt);
    setCurrentPresentationFolderPath({});
    setCurrentSpeechFolder(std::nullopt);
    setCurrentSpeechFolderPath({});
    setCurrentWebLinksFolder(std::nullopt);
    setCurrentWebLinksFolderPath({});
    setIsLoading(false);
    setError(nullptr);
}

void LibraryViewModel::startLoadLibrary() {
    startDetached([self = QPointer<LibraryViewModel>(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadLibrary();
    });
}

}  // namespace tamvelo
