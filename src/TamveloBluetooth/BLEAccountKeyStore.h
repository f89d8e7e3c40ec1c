#pragma once
// The local copy of each user's per-account Bluetooth secret: one keychain item per user id,
// service "com.tamvelo.ble.accountkey", readable on this device only. Never throws.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tamvelo {

class Keychain;

class BLEAccountKeyStore {
public:
    BLEAccountKeyStore() = delete;

    static constexpr const char* service = "com.tamvelo.ble.accountkey";

    static std::optional<QByteArray> load(Keychain& keychain, const QString& userId);
    static bool save(Keychain& keychain, const QByteArray& key, const QString& userId);
    static void remove(Keychain& keychain, const QString& userId);
};

}  // namespace tamvelo
