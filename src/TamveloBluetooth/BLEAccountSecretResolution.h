#pragma once
// The one way both Bluetooth roles resolve the signed-in account's secret: ask the provisioner
// for the configured account, then keep the answer only if it still applies when it arrives
// (the role still exists, the caller did not cancel, the same account is still configured).
// A cancelled fetch counts as "no secret".
#include "Platform/CancellationToken.h"
#include "Platform/Log.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tamvelo {

class BLEAccountSecretProvisioner;

struct BLEAccountSecretAnswer {
    std::optional<QByteArray> secret;  // none: no secret could be obtained
};

// Resolves the secret of the owner's configured account; `ownerLifetime` is the token of the
// owner's Lifetime. `configuredAccount` reads the account the owner holds now; it is called
// only while the owner's lifetime holds. Gives no answer when the
// result must be dropped (and logs why).
QCoro::Task<std::optional<BLEAccountSecretAnswer>> resolveBLEAccountSecret(CancellationToken ownerLifetime,
                                                                          std::function<std::optional<QString>()> configuredAccount,
                                                                          const BLEAccountSecretProvisioner& provisioner,
                                                                          std::function<bool()> isCancelled, Logger logger);

}  // namespace tamvelo
