#pragma once
// The main window's modal surfaces' own logic: the session-code popover's copy action, which
// puts the audience's link to the presenter's live session on the clipboard, and the state of
// each sheet: Bluetooth pairing, joining a session, the session code, the hand-raise queue and
// remote-control pairing. The last four need the backend and are absent without it. GUI thread.
#include "TamveloMac/remote/BluetoothPairingModel.h"
#include "TamveloMac/remote/RemoteControlPairingModel.h"
#include "TamveloMac/sessions/HandRaiseQueueModel.h"
#include "TamveloMac/sessions/MacJoinSessionSheetModel.h"
#include "TamveloMac/sessions/SessionCodeOverlayModel.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tamvelo {

class MacMainSheetModifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sessionCode READ sessionCodeText NOTIFY sessionCodeChanged)
    Q_PROPERTY(tamvelo::BluetoothPairingModel* pairing READ pairing NOTIFY sheetsChanged)
    Q_PROPERTY(tamvelo::MacJoinSessionSheetModel* joinSession READ joinSession NOTIFY sheetsChanged)
    Q_PROPERTY(tamvelo::SessionCodeOverlayModel* sessionCodeOverlay READ sessionCodeOverlay NOTIFY sheetsChanged)
    Q_PROPERTY(tamvelo::HandRaiseQueueModel* handRaiseQueue READ handRaiseQueue NOTIFY sheetsChanged)
    Q_PROPERTY(tamvelo::RemoteControlPairingModel* remoteControlPairing READ remoteControlPairing NOTIFY sheetsChanged)
public:
    // The sheets over the live audience session and remote control (made with the backend).
    struct LiveSheets {
        std::unique_ptr<MacJoinSessionSheetModel> joinSession;
        std::unique_ptr<SessionCodeOverlayModel> sessionCodeOverlay;
        std::unique_ptr<HandRaiseQueueModel> handRaiseQueue;
        std::unique_ptr<RemoteControlPairingModel> remoteControlPairing;
    };

    // `presenterSessionCode` reads the window's open live session's code.
    explicit MacMainSheetModifier(std::function<std::optional<QString>()> presenterSessionCode, QObject* parent = nullptr);
    ~MacMainSheetModifier() override;

    void setPairing(std::unique_ptr<BluetoothPairingModel> pairing);
    void setLiveSheets(LiveSheets sheets);
    BluetoothPairingModel* pairing() const { return m_pairing.get(); }
    MacJoinSessionSheetModel* joinSession() const { return m_live.joinSession.get(); }
    SessionCodeOverlayModel* sessionCodeOverlay() const { return m_live.sessionCodeOverlay.get(); }
    HandRaiseQueueModel* handRaiseQueue() const { return m_live.handRaiseQueue.get(); }
    RemoteControlPairingModel* remoteControlPairing() const { return m_live.remoteControlPairing.get(); }

    // Copies the link of the open session; copies nothing without a session or a valid code.
    Q_INVOKABLE bool copySessionLink();
    // The code the popover shows; empty without a session.
    QString sessionCodeText() const;

signals:
    // The window's session changed; bindings read the code again.
    void sessionCodeChanged();
    void sheetsChanged();
    // The live-session and remote-control models are about to be replaced (or to go).
    void liveSheetsReplacing();

private:
    std::function<std::optional<QString>()> m_code;
    std::unique_ptr<BluetoothPairingModel> m_pairing;
    LiveSheets m_live;
};

}  // namespace tamvelo
