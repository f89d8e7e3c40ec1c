#pragma once
// Why deleting the account failed. Carries no user-facing text: the account screens map each
// case to their own message.
#include "Platform/Error.h"

#include <QString>

namespace tamvelo {

class AccountDeletionError final : public Error {
public:
    enum class Kind {
        serverRejected,    // a failure status with an error envelope carrying `code`
        notAuthenticated,  // no usable session, or the function answered 401
        network,           // no answer
        invalidResponse,   // a failure status without a readable envelope
    };

    static AccountDeletionError serverRejected(QString code) { return AccountDeletionError(Kind::serverRejected, std::move(code)); }
    static AccountDeletionError notAuthenticated() { return AccountDeletionError(Kind::notAuthenticated, {}); }
    static AccountDeletionError network() { return AccountDeletionError(Kind::network, {}); }
    static AccountDeletionError invalidResponse() { return AccountDeletionError(Kind::invalidResponse, {}); }

    Kind kind() const { return m_kind; }
    const QString& code() const { return m_code; }
    QString localizedDescription() const override;

    friend bool operator==(const AccountDeletionError& a, const AccountDeletionError& b) {
        return a.m_kind == b.m_kind && a.m_code == b.m_code;
    }

private:
    AccountDeletionError(Kind kind, QString code) : m_kind(kind), m_code(std::move(code)) {}
    Kind m_kind;
    QString m_code;
};

}  // namespace tamvelo
