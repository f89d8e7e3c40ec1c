// Loading the selected presentation's detail, and the changes to its links.
#include "TamveloMac/library/deckpage/PresentationDetail.h"

#include "Platform/TaskGroup.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloMac/library/lists/LibraryLists.h"
#include "TamveloMac/sync/LibraryCache.h"

#include <algorithm>

namespace tamvelo {

PresentationDetail::PresentationDetail(LibraryLists& lists, QObject* parent) : QObject(parent), m_lists(lists) {
    m_slidesModel = new RecordListModel<SlideDTO>(this);
    m_linksModel = new RecordListModel<PresentationLinkDTO>(this);
    m_presentationScriptsModel = new RecordListModel<ScriptDTO>(this);
    // Another deck's links and speeches leave at once: their buttons would act on that deck.
    connect(&lists, &LibraryLists::presentationSelectionMoved, this, [this] { forgetOtherDeck(m_lists.selectedPresentationId()); });
    // Runs once the caller is done, with whatever is selected then.
    connect(&lists, &LibraryLists::presentationSelectionMoved, this, [this] {
        LibraryLists::startDetached([this]() -> QCoro::Task<> {
            co_await loadPresentationDetail(m_lists.selectedPresentationId());
        });
    }, Qt::QueuedConnection);
    // The deck's work has landed: its page shows what the backend holds now.
    connect(&lists, &LibraryLists::presentationUploaded, this, [this](const QUuid& id) {
        if (m_lists.selectedPresentationId() != id) return;
        LibraryLists::startDetached([this, id]() -> QCoro::Task<> { co_await loadPresentationDetail(id); });
    });
    connect(&lists, &LibraryLists::presentationStarred, this, [this](const QUuid& id, bool starred) {
        if (!m_selectedPresentation || m_selectedPresentation->id != id) return;
        PresentationDTO selected = *m_selectedPresentation;
        selected.isStarred = starred;
        setSelectedPresentation(selected);
    });
    connect(&lists, &LibraryLists::presentationRenamed, this, [this](const PresentationDTO& stored) {
        if (m_selectedPresentation && m_selectedPresentation->id == stored.id) setSelectedPresentation(stored);
    });
}

void PresentationDetail::setSelectedPresentation(std::optional<PresentationDTO> value) {
    m_selectedPresentation = std::move(value);
    emit selectedPresentationChanged();
}

void PresentationDetail::setSelectedPresentationSlides(QList<SlideDTO> value) {
    m_selectedPresentationSlides = std::move(value);
    m_slidesModel->setItems(m_selectedPresentationSlides);
}

void PresentationDetail::setSelectedPresentationLinks(QList<PresentationLinkDTO> value) {
    m_selectedPresentationLinks = std::move(value);
    m_linksModel->setItems(m_selectedPresentationLinks);
}

void PresentationDetail::setSelectedPresentationScripts(QList<ScriptDTO> value) {
    m_selectedPresentationScripts = std::move(value);
    m_presentationScriptsModel->setItems(m_selectedPresentationScripts);
}

QCoro::Task<> PresentationDetail::loadPresentationDetail(std::optional<QUuid> id) {
    // A reload asked for a deck that is no longer selected (a speech of it changed) is not
    // needed, and must not take the place of the selected deck's load in flight.
    if (id && m_lists.selectedPresentationId() != id) co_return;
    // Only the newest load may publish, and only while its presentation is still the selected
    // one, so a late answer never shows under another selection.
    const LatestLoad::Ticket load = m_loads.start();
    m_linksAddedDuringDetail.clear();
    m_linksDeletedDuringDetail.clear();
    m_scriptsAddedDuringDetail.clear();
    if (!id) {
        reset();
        co_return;
    }
    const QUuid presentationId = *id;
    // Ends with the detail and with the deck's deletion, which may come while the deck is still
    // selected (its folder's, until the backend has answered).
    const CancellationToken work = m_lifetime.token().joined(m_lists.cache().deckWork(presentationId));
    forgetOtherDeck(presentationId);

    std::optional<PresentationDTO> record;
    for (const PresentationDTO& presentation : m_lists.presentations())
        if (presentation.id == presentationId) {
            record = presentation;
            break;
        }
    setSelectedPresentation(record);
    setSelectedPresentationSlides(m_lists.cache().loadCachedSlides(presentationId));

    const LibraryRepositories repos = m_lists.repositories();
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
    if (work.isCancelled() || !load.isCurrent() || m_lists.selectedPresentationId() != id) co_return;
    if (failure) {
        if (!LibraryLists::isCancellation(failure))
            m_lists.logger().error(u"Failed to load presentation detail: %@", LibraryLists::errorDescriptionOf(failure));
        co_return;
    }
    const QList<SlideDTO> slides = m_lists.cache().keepFetchedSlides(fetched->slides, presentationId);
    setSelectedPresentationSlides(slides);
    setSelectedPresentationLinks(
        mergeFetchedLinks(fetched->links, presentationId, m_linksAddedDuringDetail, m_linksDeletedDuringDetail));
    QList<ScriptDTO> scripts = fetched->scripts;
    for (const ScriptDTO& added : m_scriptsAddedDuringDetail) {
        const bool known = std::any_of(scripts.cbegin(), scripts.cend(), [&](const ScriptDTO& script) { return script.id == added.id; });
        if (added.presentationId == presentationId && !known) scripts.prepend(added);  // the fetch read before the insert
    }
    setSelectedPresentationScripts(scripts);
    if (m_selectedPresentation) {
        // They go on when another deck is selected.
        LibraryLists::startDetached([this, work, presentation = *m_selectedPresentation, slides]() -> QCoro::Task<> {
            if (!work.isCancelled()) co_await downloadMissingThumbnails(presentation, slides, work);
        });
    }
}

QCoro::Task<> PresentationDetail::downloadMissingThumbnails(PresentationDTO presentation, QList<SlideDTO> slides,
                                                            CancellationToken work) {
    if (slides.isEmpty()) co_return;
    LibraryCache& cache = m_lists.cache();
    // A cached first thumbnail means the presentation was opened before.
    if (cache.loadThumbnail(presentation.id, slides.first().slideNumber)) co_return;
    const auto download = m_lists.repositories().download;
    bool saved = false;
    for (const SlideDTO& slide : slides) {
        if (!slide.thumbnailPath) continue;
        if (cache.loadThumbnail(presentation.id, slide.slideNumber)) continue;
        try {
            const QByteArray bytes = co_await download(Bucket::presentationAssets, *slide.thumbnailPath, work);
            if (work.isCancelled()) co_return;
            cache.saveThumbnail(bytes, presentation.id, slide.slideNumber);
            saved = true;
        } catch (...) {
            if (work.isCancelled()) co_return;
            m_lists.logger().error(u"Failed to download thumbnail %ld: %@", slide.slideNumber,
                                   LibraryLists::errorDescriptionOf(std::current_exception()));
        }
    }
    if (saved) {
        ++m_thumbnailRevision;
        emit thumbnailRevisionChanged();
    }
}

void PresentationDetail::forgetOtherDeck(const std::optional<QUuid>& shownId) {
    if (m_selectedPresentation && m_selectedPresentation->id == shownId) return;
    if (!m_selectedPresentationLinks.isEmpty()) setSelectedPresentationLinks({});
    if (!m_selectedPresentationScripts.isEmpty()) setSelectedPresentationScripts({});
}

void PresentationDetail::reset() {
    m_loads.dropRunning();
    setSelectedPresentation(std::nullopt);
    setSelectedPresentationSlides({});
    setSelectedPresentationLinks({});
    setSelectedPresentationScripts({});
}

// --- Links ---

void PresentationDetail::addStoredLink(const PresentationLinkDTO& link) {
    m_linksAddedDuringDetail << link;
    // The user may have moved on while the insert ran: the deck's own detail load shows it then.
    if (m_lists.selectedPresentationId() != link.presentationId) return;
    // The detail's own fetch may have read the new row before the insert's answer came back.
    QList<PresentationLinkDTO> links = m_selectedPresentationLinks;
    links.removeIf([&](const PresentationLinkDTO& shown) { return shown.id == link.id; });
    setSelectedPresentationLinks(links << link);
}

void PresentationDetail::addStoredScript(const ScriptDTO& script) {
    m_scriptsAddedDuringDetail << script;
    // A standalone speech never joins the page, also when nothing is selected.
    if (!m_lists.selectedPresentationId() || script.presentationId != m_lists.selectedPresentationId()) return;
    QList<ScriptDTO> scripts = m_selectedPresentationScripts;
    scripts.removeIf([&](const ScriptDTO& shown) { return shown.id == script.id; });
    setSelectedPresentationScripts(QList{script} + scripts);
}

void PresentationDetail::removeDeletedLink(const QUuid& linkId) {
    m_linksDeletedDuringDetail.insert(linkId);
    QList<PresentationLinkDTO> links = m_selectedPresentationLinks;
    links.removeIf([&](const PresentationLinkDTO& link) { return link.id == linkId; });
    setSelectedPresentationLinks(links);
}

QList<PresentationLinkDTO> PresentationDetail::mergeFetchedLinks(QList<PresentationLinkDTO> fetched,
                                                                 const QUuid& presentationId,
                                                                 const QList<PresentationLinkDTO>& addedSince,
                                                                 const QSet<QUuid>& deletedSince) {
    fetched.removeIf([&](const PresentationLinkDTO& link) { return deletedSince.contains(link.id); });
    for (const PresentationLinkDTO& added : addedSince) {
        if (added.presentationId != presentationId || deletedSince.contains(added.id)) continue;
        const bool known = std::any_of(fetched.cbegin(), fetched.cend(),
                                       [&](const PresentationLinkDTO& link) { return link.id == added.id; });
        if (!known) fetched << added;  // the fetch read before the insert
    }
    return fetched;
}

}  // namespace tamvelo
