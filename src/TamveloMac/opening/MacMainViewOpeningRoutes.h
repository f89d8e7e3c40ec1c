#pragma once
// The main window's ways of turning a deck into something that plays: a library presentation
// by its source format (the built-in viewer, its own application, or the built-in browser),
// files chosen in the import panel or dropped on the window, the way back to the library, the
// floating control bubble following slideshows in other programs, and the menu bar's recent
// list. The window's own fields (its section, the browser's address, the import panel) are
// asked for through signals. Main thread only.
#include "Platform/Lifetime.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/SlideDTO.h"
#include "TamveloDomain/ImportError.h"
#include "TamveloDomain/PresentationPlatform.h"
#include "TamveloDomain/PresentationSoftware.h"
#include "TamveloDomain/TamveloPresentation.h"
#include "TamveloMac/app/MacAppState.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace tamvelo {

class Clock;
class FloatingControlWindowController;
class LibraryViewModel;
class LocalCacheManager;
class PresentViewerService;
class PresentationControlService;

class MacMainViewOpeningRoutes : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kExternalAppDelay{1500};
    static constexpr int kRecentLimit = 5;

    enum class Route { viewer, nativeApp, browser };

    struct Environment {
        PresentationControlService& control;
        PresentViewerService* viewer = nullptr;
        Clock& clock;
        LocalCacheManager& cache;
        // Opens a file or address with the desktop's default application.
        std::function<bool(const QUrl&)> openWithDefaultApp;
        // Brings a library deck's source file, slide images and thumbnails into the cache;
        // throws when the source file could not be fetched.
        std::function<QCoro::Task<>(PresentationDTO, QList<SlideDTO>)> downloadAssets;
        // Uploads an imported deck and its file for the signed-in user (nothing while nobody
        // is signed in); the library (null while nobody is signed in).
        std::function<void(const TamveloPresentation&, const QUrl&)> ingest;
        std::function<LibraryViewModel*()> library;
        MacAppState* appState = nullptr;
        FloatingControlWindowController* floatingControl = nullptr;
        std::function<void()> bringMainWindowToFront;
    };

    explicit MacMainViewOpeningRoutes(Environment environment, QObject* parent = nullptr);

    // Pure rules, for the window and its tests.
    static Route routeFor(const PresentationDTO& presentation);
    // Keynote for ".key", PowerPoint for ".pptx" and ".ppt" (any case); none for other files.
    static std::optional<PresentationSoftware> nativeAppFor(const QUrl& file);
    static PresentationSoftware nativeAppFor(SourceFormatDTO format);
    static SourceFormat viewerSourceFormat(SourceFormatDTO format);
    // The viewer's deck for a library presentation: slides in number order with the cached
    // images, notes of later records replacing earlier ones of the same number.
    static TamveloPresentation viewerPresentation(const PresentationDTO& presentation, QList<SlideDTO> slides,
                                                  const LocalCacheManager& cache);
    static QList<MacAppState::RecentPresentation> recentPresentations(const QList<PresentationDTO>& presentations);
    // Only web pages open in the browser section: http and https with a host.
    static bool isOpenableWebAddress(const QString& address);
    // Makes `software` the external app and runs detection. Unlike the control service's own
    // selection, which toggles, choosing the app already chosen keeps it chosen.
    static void chooseExternalApp(PresentationControlService& control, PresentationSoftware software);

    // A library presentation, by its route; the slides are used on the viewer route.
    void openPresentation(const PresentationDTO& presentation, const QList<SlideDTO>& slides);
    // The library's presentation with this id (its selected slides, or the cached ones).
    Q_INVOKABLE bool openLibraryPresentation(const QString& presentationId);
    // The same on the given route, whatever the presentation's own route is.
    bool openLibraryPresentation(const QString& presentationId, Route route);
    void openInViewer(const PresentationDTO& presentation, const QList<SlideDTO>& slides);
    void openPresentationInViewer(const PresentationDTO& presentation, const QList<SlideDTO>& slides);
    void openInNativeApp(const PresentationDTO& presentation);
    void openSourceFileInNativeApp(const QUrl& file, const PresentationDTO& presentation);
    Q_INVOKABLE void openInBrowser(const QString& address);
    Q_INVOKABLE void requestFileImport();
    // The home page's drop: the first dropped file only; true when there was one.
    Q_INVOKABLE bool handleFileDrop(const QList<QUrl>& urls);
    QCoro::Task<bool> saveWebDeck(QString address, QString name, PresentationPlatform platform);

    // Files from the import panel, in order: Keynote and PowerPoint files in their own
    // application (and into the viewer and the library), the first other file into the viewer
    // and the library, further ones in their default application.
    Q_INVOKABLE void handleFileImport(const QList<QUrl>& urls);
    void openInNativeApp(const QUrl& file);
    // Imports into the built-in viewer and hands the deck to the library. Unless the file also
    // went to its own application, the viewer then becomes the software the window shows, so
    // the imported deck appears in the ready state.
    QCoro::Task<> importIntoViewer(QUrl file, bool alsoInNativeApp = false);
    QCoro::Task<> importIntoLibraryOnly(QUrl file);
    void ingestViewerPresentation(const QUrl& file);
    // "Import Failed" with the reason, as an alert.
    void reportImportFailure(const ImportError& error);
    // "Import Failed" saying the imported deck's upload failed (the deck stays open).
    void reportUploadFailure(const QString& reason);
    // A dropped item's data as an encoded file address; anything else is ignored.
    void handleDroppedItem(const std::optional<QByteArray>& data);

    void handleSlideshowStateChange(bool isActive);
    Q_INVOKABLE void returnToLibrary();
    // The library deleted these decks: the one open in the built-in viewer, if among them, is
    // closed as the way back to the library closes it.
    void closeDeletedPresentations(const QSet<QUuid>& ids);
    Q_INVOKABLE void updateRecentPresentations();
    Q_INVOKABLE void showMainWindow();

signals:
    // The window's section, by raw name ("home", "keynote", "powerpoint", "browser").
    void sectionRequested(const QString& section);
    // Set before the browser section is asked for; the section opens it.
    void browserURLRequested(const QUrl& url);
    void fileImportRequested();
    void liveSessionEndRequested();

private:
    bool openLibraryPresentation(const QString& presentationId, std::optional<Route> route);
    void warn(const QString& text);
    void chooseAppLater(PresentationSoftware software);

    Environment m_env;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
