#include "TamveloMac/MacBluetoothLink.h"

#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "Platform/OwnerGuard.h"

namespace tamvelo {

MacBluetoothLink::MacBluetoothLink(BluetoothPeripheralService& service, ProvisionerFactory provisioners, QObject* parent)
    : QObject(parent), m_service(service), m_provisioners(std::move(provisioners)) {
    // Guests are admitted by the hand-picked list; the contacts behind "my friends" reach
    // this desktop with the sharing subsystem, until then nobody passes that level.
    m_service.getAllowedUserIds = [service = OwnerGuard<BluetoothPeripheralService>(&service)](PairingAccessLevel level) {
        if (!service.isAlive() || level != PairingAccessLevel::specificUsers) return QList<QUuid>{};
        return QList<QUuid>(service->allowedSpecificUserIds().cbegin(), service->allowedSpecificUserIds().cend());
    };
}

MacBluetoothLink::~MacBluetoothLink() {
    if (m_resolution) m_resolution->task.cancel();
}

void MacBluetoothLink::setSignedInUser(const QString& userId) {
    const QUuid id(userId);
    if (userId.isEmpty() || id.isNull()) {
        if (m_resolution) m_resolution->task.cancel();
        m_resolution.reset();
        if (m_service.userId()) m_service.clearAccount();
        return;
    }
    const QString account = id.toString(QUuid::WithoutBraces).toUpper();
    m_service.configure(account);
    if (m_service.needsAccountSecret()) startResolution(account);
}

void MacBluetoothLink::startResolution(const QString& account) {
    if (m_resolution && m_resolution->account == account) return;
    if (m_resolution) m_resolution->task.cancel();
    const QUuid generation = QUuid::createUuid();
    auto provisioner = m_provisioners();
    m_resolution = Resolution{generation, account, {}};
    TaskHandle task = startTask([self = OwnerGuard<MacBluetoothLink>(this), generation, provisioner](CancellationToken token) -> QCoro::Task<> {
        const bool resolved = co_await self->m_service.resolveAccountSecret(*provisioner, [token] { return token.isCancelled(); });
        // The link may have gone while the secret was fetched: the read ends the task quietly.
        MacBluetoothLink* link = self.get();
        if (!resolved) link->m_logger.debug(u"BLE per-account secret unavailable; v5 owner pairing will fail closed");
        if (link->m_resolution && link->m_resolution->generation == generation) link->m_resolution.reset();
    });
    // A resolution that needed no wait has already ended and cleared its record.
    if (m_resolution && m_resolution->generation == generation) m_resolution->task = task;
}

}  // namespace tamvelo
