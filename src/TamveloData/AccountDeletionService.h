#pragma once
// Deletes the signed-in user's account through the backend's "delete-account" edge function,
// and afterwards wipes this application's own keychain items.
#include "Platform/Log.h"

#include <QCoroTask>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace tamvelo {

class BackendClient;
class Keychain;

class AccountDeletionService {
public:
    // One keychain item of this application: service and account.
    using KeychainItem = std::pair<QString, QString>;

    // `network` is the process's network access; `client` gives the session, the backend's
    // address and its public key. Both outlive the service.
    AccountDeletionService(BackendClient& client, QString functionName, QNetworkAccessManager& network);

    // Returns when the function answered with a success status. Throws AccountDeletionError;
    // failures other than a missing session are logged and reported.
    QCoro::Task<> deleteAccount() const;

    // Removes every keychain item this application keeps for `userId` (and the items it keeps
    // for every user); items of other applications stay. Failures are logged and the wipe
    // goes on. Never throws.
    void wipeKeychain(Keychain& keychain, const std::optional<QUuid>& userId) const;

    // This application's items: the backend session and its sign-in verifier, the cached
    // per-account Bluetooth secret of the user, and the local cache key.
    static std::vector<KeychainItem> applicationKeychainItems(const std::optional<QUuid>& userId);

    const QString& functionName() const { return m_functionName; }

private:
    BackendClient* m_client;
    QString m_functionName;
    QNetworkAccessManager* m_network;
    Logger m_logger;
};

}  // namespace tamvelo
