#pragma once
// What the main window needs of the host side of remote control over the backend: starting
// and revoking the presenter's control session, and whether controllers hold it now. The
// window's remote-control coordinator implements it; a failed start or revocation is handled
// (and shown) by the coordinator itself, so neither call throws. GUI thread.
#include <QCoroTask>
#include <QUuid>
#include <optional>

namespace tamvelo {

class LiveControlSessionHost {
public:
    virtual ~LiveControlSessionHost() = default;

    // Starts a control session tied to the presenter's live audience session, when one runs.
    virtual QCoro::Task<> startSession(std::optional<QUuid> liveSessionId) = 0;
    virtual QCoro::Task<> revokeSession() = 0;
    // The session is running ("active") or a controller has paired ("paired").
    virtual bool isActiveOrPaired() const = 0;
    // A controller has paired with the session.
    virtual bool isPaired() const = 0;
    virtual qint64 controlGrantCount() const = 0;
};

}  // namespace tamvelo
