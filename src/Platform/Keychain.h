#pragma once
// The user's secure item store: small secrets addressed by service and account. Every call is
// synchronous and may be made from any thread; the store serialises them.
#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

#include "Platform/Error.h"

namespace tamvelo {

// When an item may be read, and whether it may leave this device. The Secret Service keeps
// every item in the user's own login keyring on this machine, unlocked with the session, so
// both values mean the same there; they are kept so callers state what they need.
enum class KeychainAccessibility {
    AfterFirstUnlock,
    AfterFirstUnlockThisDeviceOnly,
};

class KeychainError final : public Error {
public:
    // The store's own status codes, as logs show them.
    enum class Code {
        CouldNotDelete = 2,
        AccessDeniedByUser = 3,
        AccessDenied = 4,
        NoBackendAvailable = 5,
        NotImplemented = 6,
        Other = 7,
    };
    // `detail` is the store's own explanation; it never holds item data.
    KeychainError(Code code, QString detail) : m_code(code), m_detail(std::move(detail)) {}

    Code code() const { return m_code; }
    int status() const { return int(m_code); }
    const QString& detail() const { return m_detail; }
    QString localizedDescription() const override;

private:
    Code m_code;
    QString m_detail;
};

class Keychain {
public:
    virtual ~Keychain() = default;

    // The item's bytes, or nothing when there is no such item. Throws KeychainError when the
    // store cannot answer.
    virtual std::optional<QByteArray> read(const QString& service, const QString& account) = 0;
    // Adds the item, or replaces the bytes of an existing one. Throws KeychainError.
    virtual void write(const QString& service, const QString& account, const QByteArray& data,
                       KeychainAccessibility accessibility = KeychainAccessibility::AfterFirstUnlockThisDeviceOnly) = 0;
    // Deletes the item; deleting an item that does not exist succeeds. Throws KeychainError.
    virtual void remove(const QString& service, const QString& account) = 0;
};

}  // namespace tamvelo
