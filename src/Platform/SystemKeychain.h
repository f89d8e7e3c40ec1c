#pragma once
// The user's keychain through the desktop's Secret Service (qtkeychain). Items never fall
// back to a plain-text file: without a keychain service every call fails.
#include "Platform/Keychain.h"

namespace tamvelo {

// Needs a QCoreApplication. Calls may come from any thread, the main thread included; each
// blocks until the store answers. The jobs run on the background owner's keychain thread
// (BackgroundWork): once the owner is going every call fails at once.
class SystemKeychain final : public Keychain {
public:
    // The process's one keychain, for the stores that outlive any window.
    static SystemKeychain& shared();

    std::optional<QByteArray> read(const QString& service, const QString& account) override;
    void write(const QString& service, const QString& account, const QByteArray& data,
               KeychainAccessibility accessibility = KeychainAccessibility::AfterFirstUnlockThisDeviceOnly) override;
    void remove(const QString& service, const QString& account) override;
};

}  // namespace tamvelo
