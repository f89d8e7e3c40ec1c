#include "TamveloMac/library/LibrarySession.h"

#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/app/SharedBackendClient.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/sync/LocalLibraryCache.h"

#include <QQmlEngine>

namespace tamvelo {

LibrarySession::LibrarySession(AuthState& auth, Factory factory, QObject* parent)
    : QObject(parent), m_factory(std::move(factory)) {
    connect(&auth, &AuthState::userIdChanged, this, &LibrarySession::followUser);
    followUser(auth.userId());
}

LibrarySession::~LibrarySession() = default;

std::unique_ptr<LibrarySession> LibrarySession::forApplication(AuthState& auth, const Repositories& repositories) {
    return std::make_unique<LibrarySession>(auth, [&repositories] {
        static LocalLibraryCache cache(LocalCacheManager::shared());
        return std::make_unique<LibraryViewModel>(LibraryRepositories::over(repositories, sharedBackendClient()), cache);
    });
}

void LibrarySession::followUser(const QString& userId) {
    if (userId == m_userId && (m_viewModel || userId.isEmpty())) return;
    const bool viewShown = m_started && !userId.isEmpty();
    drop();
    m_started = viewShown;
    m_userId = userId;
    if (userId.isEmpty()) return;
    m_viewModel = m_factory();
    emit viewModelChanged();
    if (m_started) m_viewModel->startLoadLibrary();
}

void LibrarySession::drop() {
    m_started = false;
    if (!m_viewModel) return;
    m_viewModel->resetLibrary();
    // Operations still awaiting the backend find their view model gone and publish nothing.
    LibraryViewModel* old = m_viewModel.release();
    emit viewModelChanged();
    old->deleteLater();
}

void LibrarySession::start() {
    m_started = true;
    if (m_viewModel) m_viewModel->startLoadLibrary();
}

}  // namespace tamvelo
