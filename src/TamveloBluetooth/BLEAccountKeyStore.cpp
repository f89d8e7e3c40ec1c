#include "TamveloBluetooth/BLEAccountKeyStore.h"

#include "Platform/Keychain.h"
#include "Platform/Log.h"

namespace tamvelo {

namespace {
constexpr qsizetype keyLength = 32;

const Logger& logger() {
    static const Logger instance(QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("AccountKey"));
    return instance;
}

QString serviceName() { return QString::fromLatin1(BLEAccountKeyStore::service); }
}  // namespace

std::optional<QByteArray> BLEAccountKeyStore::load(Keychain& keychain, const QString& userId) {
    if (userId.isEmpty()) return std::nullopt;
    std::optional<QByteArray> data;
    try {
        data = keychain.read(serviceName(), userId);
    } catch (const KeychainError& error) {
        logger().error(u"BLE account-key load failed: %d", error.status());
        return std::nullopt;
    }
    if (!data) return std::nullopt;
    if (data->size() != keyLength) {
        logger().error(u"Cached BLE account key has invalid length");
        return std::nullopt;
    }
    return data;
}

bool BLEAccountKeyStore::save(Keychain& keychain, const QByteArray& key, const QString& userId) {
    if (key.size() != keyLength || userId.isEmpty()) {
        logger().error(u"Refusing to cache malformed BLE account key");
        return false;
    }
    // The keychain's write adds or replaces in one call, so there is no add race to recover
    // from; the existing item is only looked up to tell an update from a first save in the log.
    bool existed = false;
    try {
        existed = keychain.read(serviceName(), userId).has_value();
    } catch (const KeychainError& error) {
        logger().error(u"BLE account-key update failed: %d", error.status());
        return false;
    }
    try {
        keychain.write(serviceName(), userId, key, KeychainAccessibility::AfterFirstUnlockThisDeviceOnly);
    } catch (const KeychainError& error) {
        if (existed) logger().error(u"BLE account-key update failed: %d", error.status());
        else logger().error(u"BLE account-key add failed: %d", error.status());
        return false;
    }
    if (existed) logger().info(u"Updated cached per-account BLE secret");
    else logger().info(u"Cached per-account BLE secret");
    return true;
}

void BLEAccountKeyStore::remove(Keychain& keychain, const QString& userId) {
    if (userId.isEmpty()) return;
    try {
        keychain.remove(serviceName(), userId);
    } catch (const KeychainError&) {
        // Nothing to report: a failed delete leaves an item that a later save overwrites.
    }
}

}  // namespace tamvelo
