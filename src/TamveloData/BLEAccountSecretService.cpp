#include "TamveloData/BLEAccountSecretService.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONCoding.h"
#include "TamveloCore/BLEAccountSecretInvalidResponseError.h"
#include "TamveloData/BackendNames.h"

namespace tamvelo {

BLEAccountSecretService::BLEAccountSecretService(BackendClient& client, std::optional<CancellationToken> owner)
    : m_client(&client), m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("BLEAccountSecret")), m_owner(std::move(owner)) {}

std::optional<QByteArray> BLEAccountSecretService::secretFromResponse(const QByteArray& body, bool* undecodable) {
    if (undecodable) *undecodable = false;
    QString text;
    try {
        text = json::platformJSONDecoder().decode<QString>(body);
    } catch (const json::DecodingError&) {
        if (undecodable) *undecodable = true;
        return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns characters outside Latin-1 into "?", which Base64 refuses.
    if (!decoded || decoded.decoded.size() != kSecretLength) return std::nullopt;
    return decoded.decoded;
}

QCoro::Task<QByteArray> BLEAccountSecretService::fetchSecret() {
    FilterBuilder call = m_client->rpc(RPC::bleAccountSecret);
    if (m_owner) call.ownedBy(*m_owner);
    const BackendResponse response = co_await call.execute();
    bool undecodable = false;
    std::optional<QByteArray> secret = secretFromResponse(response.data, &undecodable);
    if (!secret) {
        // Never the secret, its length or any part of the answer.
        m_logger.error(undecodable ? u"ble_account_secret returned an undecodable response"
                                   : u"ble_account_secret returned a malformed key");
        throw BLEAccountSecretInvalidResponseError();
    }
    m_logger.info(u"Fetched per-account BLE secret");
    co_return *secret;
}

namespace {

// The service travels into the coroutine's own frame, so it lives until the fetch ends even
// when the function object that started it is gone.
QCoro::Task<QByteArray> fetchKeepingAlive(std::shared_ptr<BLEAccountSecretService> service) {
    co_return co_await service->fetchSecret();
}

}  // namespace

std::function<QCoro::Task<QByteArray>()> BLEAccountSecretService::fetcher() {
    return [self = shared_from_this()] { return fetchKeepingAlive(self); };
}

}  // namespace tamvelo
