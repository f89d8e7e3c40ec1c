#pragma once
// Obtains the per-account Bluetooth secret through a fetch operation, keeps a copy in the key
// store, and falls back to that copy when the fetch fails for any reason but a bad answer.
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

#include "Platform/Error.h"
#include "Platform/Log.h"

namespace tamvelo {

class Keychain;

class BLEAccountSecretError final : public Error {
public:
    enum class Kind { invalidKeyLength, invalidServerResponse, unavailable };
    explicit BLEAccountSecretError(Kind kind, qsizetype receivedLength = 0)
        : m_kind(kind), m_receivedLength(kind == Kind::invalidKeyLength ? receivedLength : 0) {}
    static BLEAccountSecretError invalidKeyLength(qsizetype length) { return BLEAccountSecretError(Kind::invalidKeyLength, length); }

    Kind kind() const { return m_kind; }
    qsizetype receivedLength() const { return m_receivedLength; }  // invalidKeyLength only
    QString localizedDescription() const override;
    friend bool operator==(const BLEAccountSecretError& a, const BLEAccountSecretError& b) {
        return a.m_kind == b.m_kind && a.m_receivedLength == b.m_receivedLength;
    }

private:
    Kind m_kind;
    qsizetype m_receivedLength;
};

class BLEAccountSecretProvisioner {
public:
    // The source of the secret; throws BLEAccountSecretInvalidResponseError for an unusable
    // answer and anything else for other failures.
    using Fetch = std::function<QCoro::Task<QByteArray>()>;
    // Whether the caller's task has been cancelled meanwhile.
    using CancellationCheck = std::function<bool()>;

    BLEAccountSecretProvisioner(Fetch fetch, Keychain& keychain);

    // The 32-byte secret; throws BLEAccountSecretError, or CancellationError when cancelled.
    QCoro::Task<QByteArray> resolve(QString userId, CancellationCheck isCancelled = {}) const;
    QCoro::Task<std::optional<QByteArray>> resolveIfAvailable(QString userId, CancellationCheck isCancelled = {}) const;

private:
    Fetch m_fetch;
    Keychain* m_keychain;
    Logger m_logger{QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("AccountSecret")};
};

}  // namespace tamvelo
