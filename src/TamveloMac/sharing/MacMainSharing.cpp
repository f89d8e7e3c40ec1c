#include "TamveloMac/sharing/MacMainSharing.h"

#include "TamveloData/SharingService.h"

namespace tamvelo {

MacMainSharing::MacMainSharing(BackendClient& client, Clock& clock, QObject* parent)
    : QObject(parent), m_service(std::make_unique<SharingService>(client, DeviceType::macos)), m_pollTimer(clock) {}

MacMainSharing::~MacMainSharing() {
    m_pollTimer.stop();
    m_polling.cancel();
    m_loading.cancel();
}

void MacMainSharing::followUser(const QString& userId) {
    m_pollTimer.stop();
    m_polling.cancel();
    m_polling = TaskHandle();
    m_loading.cancel();
    m_service->clearAll();
    m_loading = TaskHandle();
    if (userId.isEmpty()) return;
    m_pollTimer.start(kPollInterval, [this] { poll(); });
    // The load ends with the service, which it reads only while its lifetime holds.
    m_loading = startTask([sharing = m_service.get()](CancellationToken) -> QCoro::Task<> {
        co_await sharing->loadAll(true);
    });
}

void MacMainSharing::poll() {
    // A refresh still waiting for its answers (a slow backend) is not joined by another.
    if (!m_polling.isFinished()) return;
    m_polling = startTask([sharing = m_service.get()](CancellationToken) -> QCoro::Task<> {
        co_await sharing->loadAll(false, false);
    });
}

QList<QUuid> MacMainSharing::contactUserIds(const SharingService* sharing) {
    QList<QUuid> ids;
    if (!sharing) return ids;
    ids.reserve(sharing->explicitContacts().size());
    for (const auto& contact : sharing->explicitContacts()) ids.append(contact.contactUserId);
    return ids;
}

}  // namespace tamvelo
