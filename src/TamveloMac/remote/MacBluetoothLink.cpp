#include "TamveloMac/remote/MacBluetoothLink.h"

#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/remote/MacRemoteCommandHandler.h"

#include <QPointer>

namespace tamvelo {

MacBluetoothLink::MacBluetoothLink(BluetoothPeripheralService& service, MacRemoteCommandHandler& commands,
                                   AuthState& auth, ProvisionerFactory provisioners, QObject* parent)
    : QObject(parent), m_service(service), m_commands(commands), m_auth(auth), m_provisioners(std::move(provisioners)) {}

MacBluetoothLink::~MacBluetoothLink() {
    if (m_provisioning) m_provisioning->task.cancel();
}

QString MacBluetoothLink::accountId(const QString& userId) {
    const QUuid id(userId);
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces).toUpper();
}

void MacBluetoothLink::configureBluetooth() {
    const QString account = accountId(m_auth.userId());
    if (!account.isEmpty()) {
        m_service.configure(account);
        provisionBLEAccountSecret();
    }
    m_service.onCommandReceived = [commands = QPointer<MacRemoteCommandHandler>(&m_commands)](
                                      const PresentationCommand& command, const BluetoothPeripheralService::CommandSender& sender) {
        if (commands) commands->handleRemoteCommand(command, sender);
    };
    // The service may ask after the link has gone: its lifetime says so.
    m_service.getAllowedUserIds = [this, lifetime = m_lifetime.token()](PairingAccessLevel level) {
        return lifetime.isCancelled() ? QList<QUuid>{} : allowedUserIds(level);
    };
    m_commands.startPresentationChangeTask();
}

QList<QUuid> MacBluetoothLink::allowedUserIds(PairingAccessLevel level) const {
    switch (level) {
    case PairingAccessLevel::onlyMe: return {};
    case PairingAccessLevel::myFriends: return m_contacts ? m_contacts() : QList<QUuid>{};
    case PairingAccessLevel::specificUsers: {
        const QSet<QUuid>& ids = m_service.allowedSpecificUserIds();
        return QList<QUuid>(ids.cbegin(), ids.cend());
    }
    }
    return {};
}

void MacBluetoothLink::provisionBLEAccountSecret() {
    const QString account = accountId(m_auth.userId());
    if (account.isEmpty()) return;
    if (m_provisioning && m_provisioning->accountId == account) return;
    if (m_provisioning) m_provisioning->task.cancel();
    const QUuid generation = QUuid::createUuid();
    // The record goes in first: a fetch that needs no wait ends inside startTask and clears it.
    m_provisioning = BLESecretProvisioning{generation, account, {}};
    TaskHandle task = startTask([this, generation, factory = m_provisioners](CancellationToken token) -> QCoro::Task<> {
        // Made here, so that its request ends with the task, cancelled when the link goes.
        const std::shared_ptr<BLEAccountSecretProvisioner> provisioner = factory(token);
        const std::function<bool()> isCancelled = [token] { return token.isCancelled(); };
        const bool ok = co_await m_lifetime.guard(m_service.resolveAccountSecret(*provisioner, isCancelled));
        if (!ok && !token.isCancelled())
            PrivacyLogger::ble().logger().debug(u"BLE per-account secret unavailable; v5 owner pairing will fail closed");
        MacBluetoothLink* link = this;
        if (link->m_provisioning && link->m_provisioning->generation == generation) link->m_provisioning.reset();
    });
    if (m_provisioning && m_provisioning->generation == generation) m_provisioning->task = task;
}

void MacBluetoothLink::prepareForPairing() {
    if (!m_provisioning && m_service.needsAccountSecret()) provisionBLEAccountSecret();
}

void MacBluetoothLink::resetBluetoothSession(bool signedOut) {
    m_commands.stopPresentationChangeTask();
    if (m_provisioning) m_provisioning->task.cancel();
    m_provisioning.reset();
    if (signedOut) m_service.clearAccount();
}

}  // namespace tamvelo
