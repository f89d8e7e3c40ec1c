#include "TamveloMac/opening/MacMainViewOpeningWiring.h"

#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/opening/MacMainViewPresentingState.h"
#include "TamveloMac/opening/MacMainViewReadyState.h"
#include "TamveloMac/sync/AssetDownloader.h"
#include "TamveloMac/sync/CloudIngestionService.h"
#include "TamveloMac/sync/CloudSyncController.h"
#include "TamveloMac/sync/LibraryCache.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloServices/PresentationControlService.h"

#include <QDesktopServices>
#include <QQmlEngine>

namespace tamvelo {

MacMainViewOpeningWiring::MacMainViewOpeningWiring(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
    CloudSyncController& cloud = m_parts.cloud;
    LibrarySession& library = m_parts.library;
    MacMainViewOpeningRoutes::Environment environment{
        m_parts.control,
        m_parts.viewer,
        m_parts.clock,
        LocalCacheManager::shared(),
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [&cloud, &library](PresentationDTO presentation, QList<SlideDTO> slides) -> QCoro::Task<> {
            AssetDownloader* downloader = cloud.downloader();
            if (!downloader) co_return;
            // A deck deleted while its files come down leaves none of them in the cache.
            LibraryViewModel* model = library.viewModel();
            const CancellationToken deckWork = model ? model->lists().cache().deckWork(presentation.id) : CancellationToken();
            co_await downloader->downloadAssets(std::move(presentation), std::move(slides), deckWork);
        },
        [this, &cloud](const TamveloPresentation& deck, const QUrl& file) {
            CloudIngestionService* ingestion = cloud.ingestion();
            if (!ingestion) return;
            tellWhenTheUploadFails(*ingestion);
            ingestion->ingest(deck, file);
        },
        [&library] { return library.viewModel(); },
        &m_parts.appState,
        &m_parts.floatingControl,
        m_parts.bringMainWindowToFront};
    m_opening = std::make_unique<MacMainViewOpeningRoutes>(std::move(environment));
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Opening", m_opening.get());

    // Each signed-in user's library in turn: a deck it deletes does not stay open.
    connect(&library, &LibrarySession::viewModelChanged, this, &MacMainViewOpeningWiring::followDeletedDecks);
    followDeletedDecks();

    // The slideshow's new state is handled once the service has published all of it (the
    // software it runs in comes with it).
    PresentationControlService& control = m_parts.control;
    connect(&control, &PresentationControlService::isSlideshowActiveChanged, this,
            [this, &control] { m_opening->handleSlideshowStateChange(control.isSlideshowActive()); }, Qt::QueuedConnection);
}

MacMainViewOpeningWiring::~MacMainViewOpeningWiring() = default;

void MacMainViewOpeningWiring::followDeletedDecks() {
    LibraryViewModel* model = m_parts.library.viewModel();
    if (!model || model == m_followedLibrary) return;
    m_followedLibrary = model;
    connect(&model->lists(), &LibraryLists::presentationsDeleted, this,
            [this](const QSet<QUuid>& ids) { m_opening->closeDeletedPresentations(ids); });
}

// An upload that fails (the backend gone mid-way) is said, not only logged; the deck stays open
// in the viewer. The watch ends with the run.
void MacMainViewOpeningWiring::tellWhenTheUploadFails(CloudIngestionService& ingestion) {
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(&ingestion, &CloudIngestionService::stateChanged, this, [this, &ingestion, watch] {
        const QString state = ingestion.stateName();
        if (state == QLatin1String("failed")) m_opening->reportUploadFailure(ingestion.failureMessage());
        if (state == QLatin1String("failed") || state == QLatin1String("synced") || state == QLatin1String("idle") ||
            state == QLatin1String("offline"))
            disconnect(*watch);
    });
}

}  // namespace tamvelo
