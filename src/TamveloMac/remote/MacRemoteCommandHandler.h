#pragma once
// The main window's answer to Bluetooth remotes: performs each command a controller sends
// through presentation control and reports the resulting state back (after a short delay that
// lets the slide change land, at once for a state request), answers notes requests, starts and
// revokes the backend control session, and runs the loop that re-sends the state every 0.3 s
// while it changes and a controller is connected. Guests may only navigate, ask for the state
// and read notes. GUI thread; every wait runs on the injected clock.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloDomain/LivePresentationInfo.h"

#include <QObject>
#include <QUuid>
#include <chrono>
#include <functional>
#include <optional>

namespace tamvelo {

class Clock;
class LiveControlSessionHost;
class PresentationControlService;
struct PresentationCommand;

class MacRemoteCommandHandler : public QObject {
    Q_OBJECT
public:
    using Sender = BluetoothPeripheralService::CommandSender;

    // What the window adds once its coordinators exist; each may stay empty.
    struct Hooks {
        // The presenter-content coordinator's picture of the running presentation (creating
        // the coordinator on first use); presentation control's own picture when empty.
        std::function<LivePresentationInfo()> contentInfo;
        // The presenter content's current text of one slide (deck notes or the linked
        // speech); presentation control's notes when empty.
        std::function<std::optional<QString>(qint64)> slideText;
        // The remote-control coordinator; created on first use only when `create` is true.
        std::function<LiveControlSessionHost*(bool create)> liveControl;
        // The presenter's open live audience session.
        std::function<std::optional<QUuid>()> presenterSessionId;
    };

    static constexpr std::chrono::milliseconds stateResendInterval{300};

    MacRemoteCommandHandler(PresentationControlService& presentation, BluetoothPeripheralService& bluetooth, Clock& clock,
                            QObject* parent = nullptr);
    ~MacRemoteCommandHandler() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // How long after the operation a command is answered; none for the commands answered at
    // once (state, notes) or after their backend call (live control).
    static std::optional<std::chrono::milliseconds> answerDelay(const PresentationCommand& command);
    // The commands a controller that paired as a guest may send.
    static bool guestMayPerform(const PresentationCommand& command);

    // Performs one command from a controller and answers it.
    void handleRemoteCommand(const PresentationCommand& command, const Sender& sender);
    // The state remotes see, with the backend control session's share filled in.
    LivePresentationInfo currentLivePresentationInfo() const;

    // The state-resend loop; starting replaces a running one.
    void startPresentationChangeTask();
    void stopPresentationChangeTask();
    bool isPresentationChangeTaskRunning() const { return m_changeTask && !m_changeTask->isFinished(); }

private:
    void perform(const PresentationCommand& command);
    void sendCurrentState();
    void answerAfter(std::chrono::milliseconds delay);
    void startLiveControlSession();
    void endLiveControlSession();
    void sendNotes(qint64 slide);

    PresentationControlService& m_presentation;
    BluetoothPeripheralService& m_bluetooth;
    Clock& m_clock;
    Hooks m_hooks;
    std::optional<TaskHandle> m_changeTask;
    Logger m_logger{QStringLiteral("com.tamvelo"), QStringLiteral("MacMainActions")};
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
