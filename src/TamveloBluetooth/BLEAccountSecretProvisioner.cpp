#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"

#include "TamveloBluetooth/BLEAccountKeyStore.h"
#include "TamveloCore/BLEAccountSecretInvalidResponseError.h"


namespace tamvelo {

QString BLEAccountSecretError::localizedDescription() const {
    switch (m_kind) {
    case Kind::invalidKeyLength: return QStringLiteral("The Bluetooth account secret has the wrong length.");
    case Kind::invalidServerResponse: return QStringLiteral("The server's Bluetooth account secret was invalid.");
    case Kind::unavailable: return QStringLiteral("The Bluetooth account secret is unavailable.");
    }
    return {};
}

BLEAccountSecretProvisioner::BLEAccountSecretProvisioner(Fetch fetch, Keychain& keychain)
    : m_fetch(std::move(fetch)), m_keychain(&keychain) {}

QCoro::Task<QByteArray> BLEAccountSecretProvisioner::resolve(QString userId, CancellationCheck isCancelled) const {
    const auto cancelled = [&] { return isCancelled && isCancelled(); };
    try {
        QByteArray data = co_await m_fetch();
        if (cancelled()) throw CancellationError();
        if (data.size() == 32) {
            BLEAccountKeyStore::save(*m_keychain, data, userId);
            m_logger.info(u"Provisioned per-account BLE secret from server");
            co_return data;
        }
        m_logger.error(u"Server returned BLE secret of wrong length: %ld", std::int64_t(data.size()));
        throw BLEAccountSecretError::invalidKeyLength(data.size());
    } catch (const BLEAccountSecretError&) {
        throw;
    } catch (const CancellationError&) {
        throw;
    } catch (const BLEAccountSecretInvalidResponseError&) {
        m_logger.error(u"Server returned a malformed BLE account-secret response");
        throw BLEAccountSecretError(BLEAccountSecretError::Kind::invalidServerResponse);
    } catch (...) {
        // Any other failure: fall back to the stored copy below.
    }
    if (cancelled()) throw CancellationError();
    if (auto cached = BLEAccountKeyStore::load(*m_keychain, userId)) {
        m_logger.error(u"BLE secret fetch failed; using cached key (offline)");
        co_return *cached;
    }
    m_logger.error(u"BLE secret unavailable (fetch failed, no cache); owner pairing cannot proceed");
    throw BLEAccountSecretError(BLEAccountSecretError::Kind::unavailable);
}

QCoro::Task<std::optional<QByteArray>> BLEAccountSecretProvisioner::resolveIfAvailable(
    QString userId, CancellationCheck isCancelled) const {
    try {
        co_return co_await resolve(std::move(userId), std::move(isCancelled));
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace tamvelo
