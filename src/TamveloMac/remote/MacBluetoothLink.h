#pragma once
// Binds the window's Bluetooth peripheral to the signed-in account: gives it the user id,
// fetches the account's Bluetooth secret (one fetch per account at a time; a newer account
// cancels the older fetch, whose late end leaves the newer record alone), installs the remote
// command handler and the list of who may pair as a guest, and runs the state-resend loop.
// When the account goes it stops that work and resets the peripheral. The user's session
// (UserSession) configures it at each sign-in and resets it when the user leaves. GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/PairingAccessLevel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace tamvelo {

class AuthState;
class BLEAccountSecretProvisioner;
class BluetoothPeripheralService;
class MacRemoteCommandHandler;

class MacBluetoothLink : public QObject {
    Q_OBJECT
public:
    // Makes the provisioner for one fetch (over the backend's per-account secret), whose request
    // is tied to `lifetime`: the provisioning's own cancellation, which the link's end cancels.
    using ProvisionerFactory = std::function<std::shared_ptr<BLEAccountSecretProvisioner>(const CancellationToken& lifetime)>;
    // The user ids of the signed-in user's contacts, in list order.
    using ContactUserIds = std::function<QList<QUuid>()>;

    // The running secret fetch.
    struct BLESecretProvisioning {
        QUuid generation;
        QString accountId;
        TaskHandle task;
    };

    MacBluetoothLink(BluetoothPeripheralService& service, MacRemoteCommandHandler& commands, AuthState& auth,
                     ProvisionerFactory provisioners, QObject* parent = nullptr);
    ~MacBluetoothLink() override;

    void setContactUserIds(ContactUserIds contacts) { m_contacts = std::move(contacts); }

    // When the window is shown, and at every sign-in.
    void configureBluetooth();
    // Starts the secret fetch for the signed-in user unless one for that account runs.
    void provisionBLEAccountSecret();
    // Stops the loop and the fetch; on sign-out also unbinds and resets the peripheral.
    void resetBluetoothSession(bool signedOut);
    // Before the pairing sheet opens: fetch the secret when the peripheral still lacks one.
    void prepareForPairing();
    QList<QUuid> allowedUserIds(PairingAccessLevel level) const;

    const std::optional<BLESecretProvisioning>& bleSecretProvisioning() const { return m_provisioning; }

    // The signed-in user's id in the peripheral's form (upper-case, no braces); empty for none.
    static QString accountId(const QString& userId);

private:
    BluetoothPeripheralService& m_service;
    MacRemoteCommandHandler& m_commands;
    AuthState& m_auth;
    ProvisionerFactory m_provisioners;
    ContactUserIds m_contacts;
    std::optional<BLESecretProvisioning> m_provisioning;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
