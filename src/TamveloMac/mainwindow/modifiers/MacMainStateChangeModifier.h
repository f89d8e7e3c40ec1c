#pragma once
// Turns the main window's state changes into actions: closing the pairing sheet stops
// Bluetooth advertising, choosing the Keynote or PowerPoint section selects that application,
// slideshow changes drive the floating control bar, entering and leaving the presenting mode
// start and end the live audience session, and slide or pause changes of the built-in viewer
// are pushed to the open session so that viewers follow.
//
// Starts and ends of the live session run one after another: a start still waiting for the
// backend when the presenter leaves is followed by its end, so no session stays open behind
// a window that no longer presents. GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/SerialChain.h"

#include <QCoroTask>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace tamvelo {

class BluetoothPeripheralService;
class PresentViewerService;
class PresentationControlService;

class MacMainStateChangeModifier : public QObject {
    Q_OBJECT
public:
    enum class AppMode { idle, ready, presenting };

    // The window's live-session operations and the session's row; each may stay empty.
    struct LiveSession {
        std::function<QCoro::Task<>()> start;
        std::function<QCoro::Task<>()> end;
        std::function<std::optional<QUuid>()> presenterSessionId;
        // Writes the presenter's slide, playing state and slide count to the session row.
        std::function<QCoro::Task<>(QUuid sessionId, qint64 slide, bool isPlaying, std::optional<qint64> totalSlides)>
            updatePresenterState;
    };

    MacMainStateChangeModifier(BluetoothPeripheralService& bluetooth, PresentationControlService& presentation,
                               PresentViewerService* viewer, QObject* parent = nullptr);

    void setLiveSession(LiveSession live) { m_live = std::move(live); }
    // The floating control bar's reaction to a slideshow in another program.
    void setSlideshowHandler(std::function<void(bool)> handler) { m_slideshowHandler = std::move(handler); }

    // The window's own changes, as the view reports them.
    void showPairingSheetChanged(bool shown);
    void selectedSectionChanged(const QString& section);
    void appeared(AppMode mode) { m_previousAppMode = mode; }
    void appModeChanged(AppMode mode);
    static std::optional<AppMode> appModeFromName(const QString& name);

    // Tells the open live session where the presenter is; nothing once ended.
    void pushPresenterState(qint64 slide, bool useCurrentSlide);
    // Ends the reactions' lifetime: at quit, before the viewer's presentation ends, so that
    // closing it sends nothing to the backend.
    void end() { m_lifetime.end(); }

    // Waits until every queued start and end of the live session has run (for tests and
    // for closing the window).
    QCoro::Task<> liveSessionIdle();

private:
    BluetoothPeripheralService& m_bluetooth;
    PresentationControlService& m_presentation;
    PresentViewerService* m_viewer;
    LiveSession m_live;
    std::function<void(bool)> m_slideshowHandler;
    std::optional<AppMode> m_previousAppMode;
    SerialChain m_liveSessionChain;
    TaskHandle m_lastLiveSessionJob;
    Lifetime m_lifetime;  // last: it ends first as the object goes
};

}  // namespace tamvelo
