#pragma once
// Follows the user's own viewer session (the hand-raise queue of a joined session is
// subscribed, and reset when the user leaves) and serves the menu bar's request to open the
// Bluetooth pairing sheet: the flag is taken back, the window comes forward and asks for the
// sheet. GUI thread.
#include <QCoroTask>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace tamvelo {

class MacAppState;

class MacMainSessionModifier : public QObject {
    Q_OBJECT
public:
    // The hand-raising service of the window; both may stay empty.
    struct HandRaising {
        std::function<QCoro::Task<>(QUuid sessionId)> subscribe;
        std::function<void()> reset;
    };

    MacMainSessionModifier(MacAppState& appState, std::function<void()> onShowMainWindow, QObject* parent = nullptr);

    void setHandRaising(HandRaising hands) { m_hands = std::move(hands); }
    // The viewer-session service's `isJoined` changed.
    void viewerJoinedChanged(bool isJoined, std::optional<QUuid> sessionId);

signals:
    void pairingSheetRequested();

private:
    void takePairingRequest();

    MacAppState& m_appState;
    std::function<void()> m_showMainWindow;
    HandRaising m_hands;
};

}  // namespace tamvelo
