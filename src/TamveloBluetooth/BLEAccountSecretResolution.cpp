#include "TamveloBluetooth/BLEAccountSecretResolution.h"

#include "Platform/Error.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"

namespace tamvelo {

QCoro::Task<std::optional<BLEAccountSecretAnswer>> resolveBLEAccountSecret(CancellationToken ownerLifetime,
                                                                          std::function<std::optional<QString>()> configuredAccount,
                                                                          const BLEAccountSecretProvisioner& provisioner,
                                                                          std::function<bool()> isCancelled, Logger logger) {
    const std::optional<QString> requested = configuredAccount();
    if (!requested) {
        logger.error(u"Cannot provision BLE secret: user not configured");
        co_return std::nullopt;
    }
    BLEAccountSecretAnswer answer;
    try {
        answer.secret = co_await provisioner.resolveIfAvailable(*requested, isCancelled);
    } catch (const CancellationError&) {
        answer.secret.reset();
    }
    if (ownerLifetime.isCancelled()) co_return std::nullopt;
    if (isCancelled && isCancelled()) {
        logger.info(u"Discarding canceled BLE secret resolution");
        co_return std::nullopt;
    }
    if (configuredAccount() != requested) {
        logger.info(u"Discarding BLE secret resolved for a no-longer-active account");
        co_return std::nullopt;
    }
    co_return answer;
}

}  // namespace tamvelo
