#pragma once
// The one object through which everything that presents talks to the slides. It hides which
// engine shows the deck (Keynote or PowerPoint driven by key strokes, a deck in another
// application's browser window, a web deck in our own browser tab, or the built-in viewer),
// publishes one picture of the running presentation, refreshes it every 2 seconds and tracks
// whether key strokes may be sent at all. Main thread only; nothing here throws.
//
// Key strokes go only to the application they are meant for: Keynote or PowerPoint when it
// was found and is frontmost, a browser deck only while a web browser is frontmost. With no
// known engine nothing is sent.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/RepeatingTimer.h"
#include "Platform/SerialChain.h"
#include "Platform/VirtualKeyCode.h"
#include "TamveloDomain/LivePresentationInfo.h"
#include "TamveloDomain/PresentationSoftware.h"
#include "TamveloDomain/TVLJsonRpc.h"
#include "TamveloServices/BrowserTab.h"
#include "TamveloServices/BuiltInViewer.h"
#include "TamveloServices/TVLDispatchTarget.h"

#include <QDateTime>
#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class AlertPresenter;
class Clock;
class KeyEventPoster;
class KeynoteService;
class PowerPointService;
class PresentationAppDriver;
class Workspace;

class PresentationControlService final : public QObject, public TVLDispatchTarget {
    Q_OBJECT
    Q_PROPERTY(bool isPresenting READ isPresenting NOTIFY isPresentingChanged)
    Q_PROPERTY(bool isSlideshowActive READ isSlideshowActive NOTIFY isSlideshowActiveChanged)
    Q_PROPERTY(QString currentSoftwareName READ currentSoftwareName NOTIFY currentSoftwareChanged)
    Q_PROPERTY(QString presentationName READ presentationName NOTIFY presentationNameChanged)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY currentSlideChanged)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY totalSlidesChanged)
    Q_PROPERTY(QString currentNotes READ currentNotes NOTIFY currentNotesChanged)
    Q_PROPERTY(QString detectionError READ detectionErrorText NOTIFY detectionErrorChanged)
    Q_PROPERTY(bool isDetecting READ isDetecting NOTIFY isDetectingChanged)
    Q_PROPERTY(bool isAccessibilityGranted READ isAccessibilityGranted NOTIFY accessibilityStatusChanged)

public:
    enum class AccessibilityStatus { unknown, granted, denied };

    // What the service reaches outside itself. The references must outlive the service.
    struct Environment {
        KeyEventPoster& keys;
        Workspace& workspace;
        Clock& clock;
        // Attached screens' sizes in the window list's units; the application's screens when empty.
        std::function<std::vector<QSizeF>()> screenSizes;
        AlertPresenter* alerts = nullptr;  // no alert is shown without one
        // Opens an address with the desktop; QDesktopServices when empty.
        std::function<bool(const QUrl&)> openURL;
        // Shows a file selected in the file manager; opens its folder when empty.
        std::function<void(const QString&)> revealInFileViewer;
    };

    // Owns `viewer` (never null) and its own Keynote and PowerPoint drivers.
    PresentationControlService(Environment environment, std::unique_ptr<BuiltInViewer> viewer,
                               QObject* parent = nullptr);
    ~PresentationControlService() override;

    // Published state.
    bool isPresenting() const { return m_isPresenting; }
    // Where the application shows its alerts; none in a setting without dialogs.
    AlertPresenter* alerts() const { return m_env.alerts; }
    bool isSlideshowActive() const override { return m_isSlideshowActive; }
    PresentationSoftware currentSoftware() const { return m_currentSoftware; }
    QString currentSoftwareName() const;
    QString presentationName() const override { return m_presentationName; }
    qint64 currentSlide() const override { return m_currentSlide; }
    qint64 totalSlides() const override { return m_totalSlides; }
    QString currentNotes() const { return m_currentNotes; }
    const std::optional<QString>& detectionError() const { return m_detectionError; }
    QString detectionErrorText() const { return m_detectionError.value_or(QString()); }
    bool isDetecting() const { return m_isDetecting; }
    std::optional<PresentationSoftware> selectedExternalApp() const { return m_selectedExternalApp; }
    // Also cleared directly by the main window; every call announces.
    void setSelectedExternalApp(std::optional<PresentationSoftware> software);
    AccessibilityStatus accessibilityStatus() const { return m_accessibilityStatus; }
    bool isAccessibilityGranted() const { return m_accessibilityStatus == AccessibilityStatus::granted; }
    std::optional<QDateTime> presentationStartTime() const { return m_presentationStartTime; }

    BuiltInViewer& viewerService() const { return *m_viewer; }
    KeynoteService& keynoteService() const { return *m_keynote; }
    PowerPointService& powerPointService() const { return *m_powerPoint; }
    const std::shared_ptr<BrowserTab>& browserService() const { return m_browser; }
    void setBrowserService(std::shared_ptr<BrowserTab> browser) { m_browser = std::move(browser); }

    bool isBuiltInViewerActive() const { return m_currentSoftware == PresentationSoftware::presentViewer; }
    bool isWebBrowserActive() const { return m_currentSoftware == PresentationSoftware::webBrowser; }
    bool supportsJumpToSlide() const;
    TVLCapabilities capabilities() const override;
    bool supportsDeckProtocol() const override;

    // State upkeep.
    void refreshState();
    void refreshFromViewer();
    void refreshFromBrowser();
    void checkAccessibility();
    // Runs key commands one at a time, in the order they were given. Each receives the token
    // that the service's destruction cancels; it ends at its next wait and touches nothing after.
    // Each one activates the presenting application, so a remote sending faster than they run
    // would queue minutes of forced switches: past this many waiting, a command is dropped
    // (false), and jumps that wait collapse into one to the latest target.
    static constexpr int maximumWaitingExternalCommands = 8;
    bool enqueueExternalCommand(TaskBody operation);
    void clearPresentationState();
    void applySlideshowState(bool isFullScreen);
    void startRefreshTimer();
    void stopRefreshTimer();

    // The ten presentation operations; each returns at once.
    void startPresentation() override;
    void endPresentation() override;
    void pausePresentation() override;
    void resumePresentation() override;
    void nextSlide() override;
    void previousSlide() override;
    void goToSlide(qint64 slide) override;
    void toggleBlackScreen() override;
    void toggleWhiteScreen() override;
    void returnToNormalScreen() override;

    // Choosing and detecting the engine, and the Accessibility permission.
    void selectExternalApp(PresentationSoftware software);
    void detectSoftware();
    void loadFromLibrary(const TamveloPresentation& presentation);
    void activateWebBrowserMode(std::shared_ptr<BrowserTab> browser);
    void resetToIdle();
    void requestAccessibility();
    void showAccessibilityDeniedAlert();
    void openAccessibilitySettings();
    static QUrl accessibilitySettingsURL();

    // The running presentation for remotes, and the notes of any slide.
    LivePresentationInfo livePresentationInfo() const;
    QString notesForSlide(qint64 slide) override;
    std::optional<PresenterContentSnapshot> presenterContentForSlide(qint64) override { return std::nullopt; }
    // Runs one TVL request from a remote against this service; failures come back as
    // JSON-RPC error responses.
    TVLJsonRpcResponse dispatchRemoteRequest(const TVLJsonRpcRequest& request);

signals:
    // Any change of the published state, including the viewer's.
    void changed();
    void isPresentingChanged();
    void isSlideshowActiveChanged();
    void currentSoftwareChanged();
    void presentationNameChanged();
    void currentSlideChanged();
    void totalSlidesChanged();
    void currentNotesChanged();
    void detectionErrorChanged();
    void isDetectingChanged();
    void selectedExternalAppChanged();
    void accessibilityStatusChanged();

private:
    template <typename T>
    void publish(T& field, T value, void (PresentationControlService::*signal)());
    void setIsPresenting(bool value);
    void setIsSlideshowActive(bool value);
    void setCurrentSoftware(PresentationSoftware value);
    void setPresentationName(const QString& value);
    void setCurrentSlide(qint64 value);
    void setTotalSlides(qint64 value);
    void setCurrentNotes(const QString& value);
    void setDetectionError(std::optional<QString> value);  // always announces
    void setIsDetecting(bool value);

    std::shared_ptr<PresentationAppDriver> driverFor(PresentationSoftware software) const;
    std::shared_ptr<DeckBridge> usableBridge() const;  // the tab's bridge while TVL is on
    std::optional<TVLCapabilities> bridgeCapabilities() const;
    std::vector<QSizeF> screenSizes() const;
    bool hasSlideshowWindow(PresentationAppDriver& driver);

    // Key commands per engine.
    void sendAppKey(PresentationSoftware software, VirtualKeyCode key, KeyEventFlags flags);
    void sendFrontmostKey(VirtualKeyCode key, KeyEventFlags flags);
    // Queues the jump to m_queuedJumpTarget, unless one is waiting already: that one takes the
    // target when its turn comes.
    void enqueueJump(PresentationSoftware software, qint64 target);
    bool browserIsFrontmost();
    // Web engine.
    enum class WebCommand { start, end, next, previous };
    void runWebCommand(WebCommand command);
    void runWebLifecycle(const QString& method);
    void jumpInWeb(qint64 target);
    void applyWebScreenEffect(BrowserTab::ScreenEffect effect);
    void refreshLater(std::chrono::milliseconds delay);

    void detectNativeApp(PresentationSoftware software);
    void detectBrowserDeck();
    void updateWith(PresentationAppDriver& driver, const QString& name);

    Environment m_env;
    Logger m_logger;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks

    bool m_isPresenting = false;
    bool m_isSlideshowActive = false;
    PresentationSoftware m_currentSoftware = PresentationSoftware::unknown;
    QString m_presentationName;
    qint64 m_currentSlide = 0;
    qint64 m_totalSlides = 0;
    QString m_currentNotes;
    std::optional<QString> m_detectionError;
    bool m_isDetecting = false;
    std::optional<PresentationSoftware> m_selectedExternalApp;
    AccessibilityStatus m_accessibilityStatus = AccessibilityStatus::unknown;

    std::shared_ptr<KeynoteService> m_keynote;
    std::shared_ptr<PowerPointService> m_powerPoint;
    std::optional<QDateTime> m_presentationStartTime;
    SerialChain m_externalCommandChain;
    int m_waitingExternalCommands = 0;
    std::optional<qint64> m_queuedJumpTarget;
    BuiltInViewer::ObserverId m_viewerObservation = 0;
    BrowserTab::ObserverId m_browserObservation = 0;
    bool m_browserRefreshPending = false;
    std::unique_ptr<RepeatingTimer> m_refreshTimer;
    std::unique_ptr<BuiltInViewer> m_viewer;
    std::shared_ptr<BrowserTab> m_browser;
    std::shared_ptr<BrowserTab> m_observedBrowser;
};

}  // namespace tamvelo
