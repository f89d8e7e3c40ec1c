#include "TamveloMac/library/LibrarySession.h"

#include "BackendClient/AuthClient.h"
#include "BackendClient/BackendClient.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/sync/LocalLibraryCache.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <QQmlEngine>

namespace tamvelo {

LibrarySession::LibrarySession(Factory factory, QObject* parent) : QObject(parent), m_factory(std::move(factory)) {}

LibrarySession::~LibrarySession() = default;

std::unique_ptr<LibrarySession> LibrarySession::forApplication(const Repositories& repositories, BackendClient& client,
                                                               UserDefaults& defaults) {
    return std::make_unique<LibrarySession>([&repositories, &client, &defaults] {
        static LocalLibraryCache cache(LocalCacheManager::shared(), &PendingOperationsQueue::shared(),
                                       [&client]() -> std::optional<QUuid> {
                                           const std::optional<AuthUser> user = client.auth().currentUser();
                                           return user ? std::optional<QUuid>(user->id) : std::nullopt;
                                       });
        // Should the backend not answer, the records are ready by the time the window asks.
        LocalCacheManager::shared().prefetchAllCachedPresentations();
        auto model = std::make_unique<LibraryViewModel>(LibraryRepositories::over(repositories, client), cache);
        model->lists().keepSortsIn(defaults);
        return model;
    });
}

void LibrarySession::open(const QString& userId) {
    if (userId == m_userId && m_viewModel) return;
    close(m_started);
    if (userId.isEmpty()) return;
    m_userId = userId;
    m_viewModel = m_factory();
    emit viewModelChanged();
    if (m_started) m_viewModel->lists().startLoadLibrary();
}

void LibrarySession::close(bool viewStays) {
    m_started = m_started && viewStays;
    m_userId.clear();
    if (!m_viewModel) return;
    m_viewModel->resetLibrary();
    // Operations still awaiting the backend find their view model gone and publish nothing.
    LibraryViewModel* old = m_viewModel.release();
    emit viewModelChanged();
    old->deleteLater();
}

void LibrarySession::start() {
    m_started = true;
    if (m_viewModel) m_viewModel->lists().startLoadLibrary();
}

}  // namespace tamvelo
