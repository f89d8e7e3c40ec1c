#pragma once
// The base of every repository: the backend client, the repository's own log channel, and
// the check each user-specific operation makes first, that somebody is signed in.
#include "BackendClient/BackendClient.h"
#include "Platform/CancellationToken.h"
#include "Platform/Log.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

namespace tamvelo {

class BackendClient;

class RepositoryBase {
public:
    // `client` is the process's backend client and outlives every repository. With `owner`
    // (the token of its owner's Lifetime, see Platform/Lifetime.h) every request the
    // repository makes is tied to it: aborted when the owner ends, and its await throws
    // CancellationError from then on.
    RepositoryBase(BackendClient& client, const QString& subsystem, const QString& category,
                   std::optional<CancellationToken> owner = std::nullopt);
    virtual ~RepositoryBase() = default;

    // The signed-in user's id. Throws RepositoryError::notAuthenticated when there is no
    // usable session (logged and reported once per call); a cancelled wait stays a
    // CancellationError. Main thread.
    virtual QCoro::Task<QUuid> requireUserId();

    BackendClient& client() const { return *m_client; }
    const Logger& logger() const { return m_logger; }

protected:
    // Every request below is tied to the owner's lifetime.
    // A procedure call with its "p_..." parameters as one JSON object; absent optional
    // parameters are simply not in `params`.
    FilterBuilder procedure(QLatin1String name, const QJsonObject& params) const;
    // Reads every column of `table`.
    FilterBuilder selectAll(QLatin1String table) const;
    // A table, as BackendClient::from.
    TableQuery from(const QString& table) const;
    // A procedure, as BackendClient::rpc.
    template <typename... Args>
    FilterBuilder rpc(Args&&... args) const {
        return owned(client().rpc(std::forward<Args>(args)...));
    }
    // The signed-in session, as AuthClient::session.
    QCoro::Task<AuthSession> session() const;
    // The token a request of this repository is given: the owner's lifetime, or `token` joined
    // with it.
    CancellationToken ownerToken(const CancellationToken& token = {}) const;

private:
    FilterBuilder owned(FilterBuilder builder) const;

    BackendClient* m_client;
    Logger m_logger;
    std::optional<CancellationToken> m_owner;
};

}  // namespace tamvelo
