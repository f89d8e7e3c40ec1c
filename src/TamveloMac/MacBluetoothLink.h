#pragma once
// Binds the desktop's Bluetooth peripheral to the signed-in account: configures it for the
// user, resolves the account's Bluetooth secret (at most one resolution at a time, a newer
// account cancelling the older one), and unbinds it on sign-out. Also installs who may pair
// as a guest. GUI thread.
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

namespace tamvelo {

class BLEAccountSecretProvisioner;
class BluetoothPeripheralService;

class MacBluetoothLink : public QObject {
    Q_OBJECT
public:
    // Makes the provisioner for one resolution (over the backend's per-account secret).
    using ProvisionerFactory = std::function<std::shared_ptr<BLEAccountSecretProvisioner>()>;

    MacBluetoothLink(BluetoothPeripheralService& service, ProvisionerFactory provisioners, QObject* parent = nullptr);
    ~MacBluetoothLink() override;

    // The signed-in user's id, empty when nobody is signed in.
    void setSignedInUser(const QString& userId);
    bool isResolving() const { return m_resolution.has_value(); }

private:
    void startResolution(const QString& account);

    struct Resolution {
        QUuid generation;
        QString account;
        TaskHandle task;
    };

    BluetoothPeripheralService& m_service;
    ProvisionerFactory m_provisioners;
    std::optional<Resolution> m_resolution;
    Logger m_logger{QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("AccountSecret")};
};

}  // namespace tamvelo
