#include "TamveloMac/app/UserSession.h"

#include "Platform/BackgroundWork.h"
#include "TamveloData/SessionModeTracker.h"
#include "TamveloData/SupportService.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/app/ErrorReportingStartup.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloMac/remote/MacMainRemoteControl.h"
#include "TamveloMac/remote/RemoteControlCoordinator.h"
#include "TamveloMac/sessions/MacMainLiveSession.h"
#include "TamveloMac/sharing/MacMainSharing.h"
#include "TamveloMac/sync/CloudSyncController.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

namespace tamvelo {

UserSession::UserSession(AuthState& auth, Services services, QObject* parent)
    : QObject(parent), m_auth(auth), m_services(std::move(services)) {
    connect(&auth, &AuthState::userIdChanged, this, &UserSession::follow);
    follow(auth.userId());
}

UserSession::~UserSession() = default;

void UserSession::follow(const QString& userId) {
    // The error reports leave out whoever is signed in now, from the first moment.
    ErrorReportingStartup::tellSignedInUser(userId);
    if (userId == m_userId) return;
    // A switch, or a session that ended without a sign-out from here: the previous user's
    // services end before the next user's start.
    if (!m_userId.isEmpty()) enqueueStop(!userId.isEmpty());
    m_userId = userId;
    if (!userId.isEmpty()) enqueueStart(userId);
}

QCoro::Task<> UserSession::end() {
    TaskHandle job;
    if (m_userId.isEmpty()) {
        job = m_chain.enqueue([](CancellationToken) -> QCoro::Task<> { co_return; });
    } else {
        m_userId.clear();
        job = enqueueStop(false);
    }
    co_await job.finished();
}

void UserSession::resume() {
    if (!m_userId.isEmpty() || m_auth.userId().isEmpty()) return;
    m_userId = m_auth.userId();
    enqueueStart(m_userId);
}

void UserSession::enqueueStart(const QString& userId) {
    // With nothing queued before it, the start runs now. The chain's jobs run only while this
    // object is there: it cancels them as it goes.
    m_chain.enqueue([this, userId](CancellationToken) -> QCoro::Task<> {
        // Another user has taken this one's place while the previous services were ending.
        if (m_userId == userId) start(userId);
        co_return;
    });
}

TaskHandle UserSession::enqueueStop(bool switching) {
    return m_chain.enqueue([this, switching](CancellationToken) -> QCoro::Task<> {
        co_await stop(switching);
    });
}

void UserSession::start(const QString& userId) {
    if (m_services.library) m_services.library->open(userId);
    if (m_services.sync) m_services.sync->start();
    if (m_services.sharing) m_services.sharing->followUser(userId);
    if (m_services.window) m_services.window->bluetoothLink().configureBluetooth();
}

QCoro::Task<> UserSession::stop(bool switching) {
    // Every step ends on its own without throwing; each await resumes only while this object
    // is there.
    MacMainLiveSession* live = m_services.window ? m_services.window->liveSession() : nullptr;
    if (live) co_await m_lifetime.guard(live->endLiveSession());
    ViewerSessionService* following = m_services.window ? m_services.window->viewerSessions() : nullptr;
    if (following && following->isJoined()) co_await m_lifetime.guard(following->leave());
    MacMainRemoteControl* remote = m_services.window ? m_services.window->remoteControl() : nullptr;
    RemoteControlCoordinator* coordinator = remote ? remote->existingCoordinator() : nullptr;
    if (coordinator) co_await m_lifetime.guard(coordinator->revokeSession());  // its controllers are told
    closeDeck();
    if (m_services.window) m_services.window->bluetoothLink().resetBluetoothSession(true);
    if (m_services.support) m_services.support->clear();
    if (m_services.sharing) m_services.sharing->followUser(QString());
    CloudSyncController* sync = m_services.sync;
    if (sync) co_await m_lifetime.guard(sync->stop());
    // Nothing drawn or cached for this user runs on into the next user's session.
    BackgroundWork::shared().drain();
    const Services& services = m_services;
    if (services.library) services.library->close(switching);
    if (services.clearLocalCache) services.clearLocalCache();
    if (services.sessionMode) services.sessionMode->endSessionMode();
}

void UserSession::closeDeck() {
    // The next user must not land on this deck, its notes or its presenting mode.
    if (m_services.viewer && m_services.viewer->isPresentationMode()) m_services.viewer->endPresentation();
    if (m_services.viewer && m_services.viewer->presentation()) m_services.viewer->closePresentation();
    if (PresentationControlService* control = m_services.presentation) {
        control->setSelectedExternalApp(std::nullopt);
        control->resetToIdle();
    }
}

}  // namespace tamvelo
