#pragma once
// Fetches the signed-in account's Bluetooth secret (32 bytes) from the backend and checks its
// form. Keeps nothing: caching and fallback belong to the Bluetooth secret provisioner.
#include "Platform/CancellationToken.h"
#include "Platform/Log.h"

#include <QByteArray>
#include <QCoroTask>
#include <functional>
#include <memory>

namespace tamvelo {

class BackendClient;

class BLEAccountSecretService : public std::enable_shared_from_this<BLEAccountSecretService> {
public:
    static constexpr qsizetype kSecretLength = 32;

    // With `owner`, its requests are tied to the owner's lifetime (aborted when it ends).
    explicit BLEAccountSecretService(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    // Throws the procedure call's own error, or BLEAccountSecretInvalidResponseError when the
    // answer is not one JSON string holding the Base64 text of exactly 32 bytes. Main thread.
    QCoro::Task<QByteArray> fetchSecret();

    // A fetch function for the provisioner; it keeps the service alive. The service must be
    // held by a shared pointer.
    std::function<QCoro::Task<QByteArray>()> fetcher();

    // The secret in a response body, or none when the body is not a usable secret.
    static std::optional<QByteArray> secretFromResponse(const QByteArray& body, bool* undecodable = nullptr);

private:
    BackendClient* m_client;
    Logger m_logger;
    std::optional<CancellationToken> m_owner;
};

}  // namespace tamvelo
