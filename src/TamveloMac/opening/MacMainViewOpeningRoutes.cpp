#include "TamveloMac/opening/MacMainViewOpeningRoutes.h"

#include "Platform/Clock.h"
#include "Platform/Error.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/presenting/FloatingControlWindowController.h"
#include "TamveloMac/presenting/PresentingWidgets.h"
#include "TamveloMac/sync/AssetDownloader.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloCore/L10n.h"
#include "TamveloServices/AlertPresenter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace tamvelo {

namespace {


const Logger& openingLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("MainWindow"));
    return logger;
}

// A sleep that ends early (the clock went away) counts as over.
QCoro::Task<> waitOut(Clock& clock, std::chrono::milliseconds delay) {
    try {
        co_await clock.sleep(delay);
    } catch (const CancellationError&) {
    }
}

}  // namespace

MacMainViewOpeningRoutes::MacMainViewOpeningRoutes(Environment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)) {}

MacMainViewOpeningRoutes::Route MacMainViewOpeningRoutes::routeFor(const PresentationDTO& presentation) {
    switch (presentation.sourceFormat) {
    case SourceFormatDTO::pptx:
    case SourceFormatDTO::keynote: return Route::nativeApp;
    case SourceFormatDTO::pdf:
    case SourceFormatDTO::presentNative: return Route::viewer;
    default: break;
    }
    // Web formats play in the browser when they name their page, else what was imported.
    return presentation.externalUrl && !presentation.externalUrl->isEmpty() ? Route::browser : Route::viewer;
}

std::optional<PresentationSoftware> MacMainViewOpeningRoutes::nativeAppFor(const QUrl& file) {
    const QString extension = QFileInfo(file.path()).suffix().toLower();
    if (extension == QLatin1String("pptx") || extension == QLatin1String("ppt")) return PresentationSoftware::powerpoint;
    if (extension == QLatin1String("key")) return PresentationSoftware::keynote;
    return std::nullopt;
}

PresentationSoftware MacMainViewOpeningRoutes::nativeAppFor(SourceFormatDTO format) {
    return format == SourceFormatDTO::keynote ? PresentationSoftware::keynote : PresentationSoftware::powerpoint;
}

SourceFormat MacMainViewOpeningRoutes::viewerSourceFormat(SourceFormatDTO format) {
    switch (format) {
    case SourceFormatDTO::keynote: return SourceFormat::keynote;
    case SourceFormatDTO::pptx: return SourceFormat::pptx;
    default: return SourceFormat::pdf;
    }
}

TamveloPresentation MacMainViewOpeningRoutes::viewerPresentation(const PresentationDTO& presentation, QList<SlideDTO> slides,
                                                           const LocalCacheManager& cache) {
    std::stable_sort(slides.begin(), slides.end(),
                     [](const SlideDTO& a, const SlideDTO& b) { return a.slideNumber < b.slideNumber; });
    TamveloPresentation deck;
    deck.id = presentation.id;
    deck.name = presentation.name;
    deck.sourceFormat = viewerSourceFormat(presentation.sourceFormat);
    deck.sourceURL = cache.cachedSourceFileURL(presentation.id, AssetDownloader::sourceFileExtension(presentation.sourceFormat));
    deck.createdAt = QDateTime::currentDateTimeUtc();
    std::map<qint64, QString> notes;
    for (const SlideDTO& slide : slides) {
        deck.slides.push_back(TamveloSlide{QUuid::createUuid(), slide.slideNumber,
                                           cache.loadSlideImage(presentation.id, slide.slideNumber),
                                           cache.loadThumbnail(presentation.id, slide.slideNumber), slide.title,
                                           std::nullopt});
        if (slide.notes && !slide.notes->isEmpty()) notes[slide.slideNumber] = *slide.notes;
    }
    for (const auto& [number, text] : notes) deck.setNotes(text, number);
    return deck;
}

QList<MacAppState::RecentPresentation> MacMainViewOpeningRoutes::recentPresentations(const QList<PresentationDTO>& presentations) {
    QList<PresentationDTO> sorted = presentations;
    // Never opened counts as longest ago.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PresentationDTO& a, const PresentationDTO& b) {
        if (a.lastAccessedAt.isValid() != b.lastAccessedAt.isValid()) return a.lastAccessedAt.isValid();
        return a.lastAccessedAt > b.lastAccessedAt;
    });
    QList<MacAppState::RecentPresentation> recent;
    for (const PresentationDTO& presentation : sorted.mid(0, kRecentLimit))
        recent.append({presentation.id, presentation.name, int(presentation.slideCount)});
    return recent;
}

bool MacMainViewOpeningRoutes::isOpenableWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void MacMainViewOpeningRoutes::chooseExternalApp(PresentationControlService& control, PresentationSoftware software) {
    if (control.selectedExternalApp() == software) control.detectSoftware();
    else control.selectExternalApp(software);  // selects, then detects
}

void MacMainViewOpeningRoutes::openPresentation(const PresentationDTO& presentation, const QList<SlideDTO>& slides) {
    switch (routeFor(presentation)) {
    case Route::nativeApp: openInNativeApp(presentation); break;
    case Route::browser: openInBrowser(*presentation.externalUrl); break;
    case Route::viewer: openInViewer(presentation, slides); break;
    }
}

bool MacMainViewOpeningRoutes::openLibraryPresentation(const QString& presentationId) {
    return openLibraryPresentation(presentationId, std::nullopt);
}

bool MacMainViewOpeningRoutes::openLibraryPresentation(const QString& presentationId, Route route) {
    return openLibraryPresentation(presentationId, std::optional<Route>(route));
}

bool MacMainViewOpeningRoutes::openLibraryPresentation(const QString& presentationId, std::optional<Route> route) {
    LibraryViewModel* library = m_env.library ? m_env.library() : nullptr;
    const QUuid id(presentationId);
    if (!library || id.isNull()) return false;
    const auto& all = library->lists().presentations();
    const auto found = std::find_if(all.begin(), all.end(), [&](const PresentationDTO& p) { return p.id == id; });
    if (found == all.end()) return false;
    const QList<SlideDTO> slides = library->lists().selectedPresentationId() == id ? library->detail().selectedPresentationSlides()
                                                                            : m_env.cache.loadCachedSlides(id);
    switch (route.value_or(routeFor(*found))) {
    case Route::nativeApp: openInNativeApp(*found); break;
    case Route::browser:
        if (!found->externalUrl || found->externalUrl->isEmpty()) return false;
        openInBrowser(*found->externalUrl);
        break;
    case Route::viewer: openInViewer(*found, slides); break;
    }
    return true;
}

void MacMainViewOpeningRoutes::openInViewer(const PresentationDTO& presentation, const QList<SlideDTO>& slides) {
    const QString extension = AssetDownloader::sourceFileExtension(presentation.sourceFormat);
    if (m_env.cache.cachedSourceFileURL(presentation.id, extension) || !m_env.downloadAssets) {
        openPresentationInViewer(presentation, slides);
        return;
    }
    startTask([this, presentation, slides](CancellationToken) -> QCoro::Task<> {
        // The deck opens with what the cache holds, whether the download worked or not.
        try {
            co_await m_lifetime.guard(m_env.downloadAssets(presentation, slides));
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception&) {
        }
        openPresentationInViewer(presentation, slides);
    });
}

void MacMainViewOpeningRoutes::openPresentationInViewer(const PresentationDTO& presentation, const QList<SlideDTO>& slides) {
    const TamveloPresentation deck = viewerPresentation(presentation, slides, m_env.cache);
    emit sectionRequested(QStringLiteral("home"));
    m_env.control.loadFromLibrary(deck);
}

void MacMainViewOpeningRoutes::openInNativeApp(const PresentationDTO& presentation) {
    const QString extension = AssetDownloader::sourceFileExtension(presentation.sourceFormat);
    if (const auto file = m_env.cache.cachedSourceFileURL(presentation.id, extension)) {
        openSourceFileInNativeApp(*file, presentation);
        return;
    }
    if (!m_env.downloadAssets) return;
    startTask([this, presentation, extension](CancellationToken) -> QCoro::Task<> {
        try {
            co_await m_lifetime.guard(m_env.downloadAssets(presentation, {}));
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception&) {
            co_return;  // nothing opens; the downloader shows and logs the failure
        }
        if (const auto file = m_env.cache.cachedSourceFileURL(presentation.id, extension))
            openSourceFileInNativeApp(*file, presentation);
    });
}

void MacMainViewOpeningRoutes::openSourceFileInNativeApp(const QUrl& file, const PresentationDTO& presentation) {
    if (m_env.openWithDefaultApp) m_env.openWithDefaultApp(file);
    const PresentationSoftware software = nativeAppFor(presentation.sourceFormat);
    emit sectionRequested(software == PresentationSoftware::keynote ? QStringLiteral("keynote") : QStringLiteral("powerpoint"));
    chooseAppLater(software);
}

void MacMainViewOpeningRoutes::chooseAppLater(PresentationSoftware software) {
    startTask([this, software](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(waitOut(m_env.clock, kExternalAppDelay));
        chooseExternalApp(m_env.control, software);
    });
}

void MacMainViewOpeningRoutes::openInBrowser(const QString& address) {
    // Other schemes (file, javascript, custom handlers) never reach the browser section.
    if (!isOpenableWebAddress(address)) {
        openingLog().error(u"Refused to open a deck address that is not http or https");
        return;
    }
    emit browserURLRequested(QUrl(address.trimmed()));
    emit sectionRequested(QStringLiteral("browser"));
}

void MacMainViewOpeningRoutes::requestFileImport() { emit fileImportRequested(); }

bool MacMainViewOpeningRoutes::handleFileDrop(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return false;
    handleDroppedItem(urls.first().toEncoded());
    return true;
}

QCoro::Task<bool> MacMainViewOpeningRoutes::saveWebDeck(QString address, QString name, PresentationPlatform platform) {
    LibraryViewModel* library = m_env.library ? m_env.library() : nullptr;
    if (!library) co_return false;
    co_return co_await library->webDecks().saveWebPresentation(std::move(address), std::move(name), platform);
}

void MacMainViewOpeningRoutes::handleFileImport(const QList<QUrl>& urls) {
    bool viewerTaken = false;
    for (const QUrl& url : urls) {
        if (nativeAppFor(url)) {
            openInNativeApp(url);
        } else if (!viewerTaken) {
            viewerTaken = true;
            startTask([this, url](CancellationToken) -> QCoro::Task<> {
                co_await m_lifetime.guard(importIntoViewer(url));
            });
        } else if (m_env.openWithDefaultApp) {
            m_env.openWithDefaultApp(url);
        }
    }
}

void MacMainViewOpeningRoutes::openInNativeApp(const QUrl& file) {
    if (m_env.openWithDefaultApp) m_env.openWithDefaultApp(file);
    chooseAppLater(*nativeAppFor(file));
    startTask([this, file](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(importIntoViewer(file, true));
    });
}

QCoro::Task<> MacMainViewOpeningRoutes::importIntoViewer(QUrl file, bool alsoInNativeApp) {
    if (!m_env.viewer) co_return;
    // While the viewer presents, the audience keeps its deck: a new file goes to the library only.
    if (m_env.viewer->isPresentationMode()) {
        co_await m_lifetime.guard(importIntoLibraryOnly(std::move(file)));
        co_return;
    }
    QPointer<PresentViewerService> viewer = m_env.viewer;
    const std::optional<QUuid> shownBefore = viewer->presentation() ? std::optional(viewer->presentation()->id) : std::nullopt;
    co_await m_lifetime.guard(viewer->importPresentation(file));
    if (!viewer) co_return;
    // A failed import leaves the previous deck in the viewer: it must not go to the library
    // again under this file, and the user is told why nothing opened.
    if (const auto* failed = std::get_if<ViewerState::Failed>(&viewer->state().value)) {
        reportImportFailure(failed->error);
        co_return;
    }
    const bool opened = viewer->presentation() && viewer->presentation()->id != shownBefore &&
                        std::holds_alternative<ViewerState::Ready>(viewer->state().value);
    if (!opened) co_return;
    ingestViewerPresentation(file);
    // A deck only imported would leave the control service on no software, and the window
    // would never show it; one also opened in Keynote or PowerPoint is driven there instead.
    if (alsoInNativeApp) co_return;
    // A copy: loading replaces the viewer's own deck, which the argument would refer to.
    const TamveloPresentation imported = *viewer->presentation();
    emit sectionRequested(QStringLiteral("home"));
    m_env.control.loadFromLibrary(imported);
}

QCoro::Task<> MacMainViewOpeningRoutes::importIntoLibraryOnly(QUrl file) {
    try {
        const TamveloPresentation deck = co_await m_lifetime.guard(PresentViewerService::readPresentation(file));
        if (m_env.ingest) m_env.ingest(deck, file);
    } catch (const ImportError& error) {
        openingLog().error(u"Import during a presentation failed: %@", error.errorDescription());
        reportImportFailure(error);
    }
}

void MacMainViewOpeningRoutes::reportImportFailure(const ImportError& error) { warn(error.errorDescription()); }

void MacMainViewOpeningRoutes::reportUploadFailure(const QString& reason) {
    warn(L10n::localized(QStringLiteral("sync.status.failed"), {reason}));
}

void MacMainViewOpeningRoutes::warn(const QString& text) {
    AlertPresenter* alerts = m_env.control.alerts();
    if (!alerts) return;
    alerts->present(AlertRequest{AlertRequest::Style::warning, L10n::localized(QStringLiteral("import.error.title")), text, {}},
                    [](int) {});
}

void MacMainViewOpeningRoutes::ingestViewerPresentation(const QUrl& file) {
    if (m_env.ingest && m_env.viewer && m_env.viewer->presentation()) m_env.ingest(*m_env.viewer->presentation(), file);
}

void MacMainViewOpeningRoutes::handleDroppedItem(const std::optional<QByteArray>& data) {
    if (!data || data->isEmpty()) return;
    const QUrl url = QUrl::fromEncoded(*data, QUrl::StrictMode);
    // The drop zone takes files only; a dropped file always goes to the built-in viewer.
    if (!url.isValid() || !url.isLocalFile()) return;
    startTask([this, url](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(importIntoViewer(url));
    });
}

void MacMainViewOpeningRoutes::handleSlideshowStateChange(bool isActive) {
    // Our own viewer and software we do not know leave the bubble as it is.
    if (!PresentingWidgets::showsFloatingBar(true, m_env.control.currentSoftware()) || !m_env.floatingControl) return;
    // Asked to show, the bar appears even when it believes it is already up but is not on
    // screen; the controller sorts that out.
    if (isActive) m_env.floatingControl->show(m_env.control);
    else m_env.floatingControl->hide();
}

void MacMainViewOpeningRoutes::returnToLibrary() {
    if (m_env.control.isBuiltInViewerActive() && m_env.viewer) m_env.viewer->closePresentation();
    m_env.control.setSelectedExternalApp(std::nullopt);
    m_env.control.resetToIdle();
    emit liveSessionEndRequested();
}

void MacMainViewOpeningRoutes::closeDeletedPresentations(const QSet<QUuid>& ids) {
    if (!m_env.viewer || !m_env.viewer->presentation() || !ids.contains(m_env.viewer->presentation()->id)) return;
    // A deck that also went to its own application leaves that application chosen.
    if (m_env.control.isBuiltInViewerActive()) returnToLibrary();
    else m_env.viewer->closePresentation();
}

void MacMainViewOpeningRoutes::updateRecentPresentations() {
    LibraryViewModel* library = m_env.library ? m_env.library() : nullptr;
    if (!library || !m_env.appState) return;
    m_env.appState->setRecentPresentations(recentPresentations(library->lists().presentations()));
}

void MacMainViewOpeningRoutes::showMainWindow() {
    if (m_env.bringMainWindowToFront) m_env.bringMainWindowToFront();
}

}  // namespace tamvelo
