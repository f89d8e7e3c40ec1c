#pragma once
// The one owner of a signed-in user's life. When someone signs in it starts their services in
// order: the library, sync, sharing and the Bluetooth link (remote control and support hold
// nothing until used). When they leave it ends them in the reverse order: the live audience
// session (and another presenter's session followed as a viewer), the remote-control session
// (its controllers are told), the viewer's deck and the presentation control, the Bluetooth
// link, support and sharing, sync (its running uploads end), the library; then the local cache
// and session mode. A sign-out awaits `end` before it
// reaches the backend, so all of that runs while the session's token still holds. A switch to
// another user, or a session the backend ended, ends the previous user's services first: the
// next user's start waits for that. Nothing else follows the signed-in user on its own.
// GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/SerialChain.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>

namespace tamvelo {

class AuthState;
class CloudSyncController;
class LibrarySession;
class MacMainSharing;
class MacMainWindowWiring;
class PresentViewerService;
class PresentationControlService;
class SessionModeTracker;
class SupportService;

class UserSession : public QObject {
    Q_OBJECT
public:
    // Each may be missing; all outlive this object.
    struct Services {
        LibrarySession* library = nullptr;
        CloudSyncController* sync = nullptr;
        MacMainSharing* sharing = nullptr;
        // The main window's Bluetooth link, live session and remote control.
        MacMainWindowWiring* window = nullptr;
        PresentationControlService* presentation = nullptr;
        PresentViewerService* viewer = nullptr;
        SupportService* support = nullptr;
        SessionModeTracker* sessionMode = nullptr;
        std::function<void()> clearLocalCache;
    };

    // Starts the services at once when `auth` already has a user.
    UserSession(AuthState& auth, Services services, QObject* parent = nullptr);
    ~UserSession() override;

    // Whose services run or are starting (empty: nobody's).
    const QString& userId() const { return m_userId; }

    // Ends the signed-in user's services; completes once they have ended (and whatever was
    // queued before). Never throws.
    QCoro::Task<> end();
    // The user is still signed in after `end` (their sign-out failed): their services start again.
    void resume();

private:
    void follow(const QString& userId);
    void enqueueStart(const QString& userId);
    TaskHandle enqueueStop(bool switching);
    void start(const QString& userId);
    QCoro::Task<> stop(bool switching);
    void closeDeck();

    AuthState& m_auth;
    Services m_services;
    QString m_userId;
    SerialChain m_chain;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
