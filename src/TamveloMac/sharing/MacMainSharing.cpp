#include "TamveloMac/sharing/MacMainSharing.h"

#include "TamveloData/SharingService.h"

namespace tamvelo {

MacMainSharing::MacMainSharing(BackendClient& client, QObject* parent)
    : QObject(parent), m_service(std::make_unique<SharingService>(client, DeviceType::macos)) {}

MacMainSharing::~MacMainSharing() { m_loading.cancel(); }

void MacMainSharing::followUser(const QString& userId) {
    m_loading.cancel();
    m_service->clearAll();
    m_loading = TaskHandle();
    if (userId.isEmpty()) return;
    // The load ends with the service, which it reads only while its lifetime holds.
    m_loading = startTask([sharing = m_service.get()](CancellationToken) -> QCoro::Task<> {
        co_await sharing->loadAll(true);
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
