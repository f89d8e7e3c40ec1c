#pragma once
// The base of every repository: the backend client, the repository's own log channel, and
// the check each user-specific operation makes first, that somebody is signed in.
#include "Platform/Log.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace tamvelo {

class BackendClient;
class FilterBuilder;

class RepositoryBase {
public:
    // `client` is the process's backend client and outlives every repository.
    RepositoryBase(BackendClient& client, const QString& subsystem, const QString& category);
    virtual ~RepositoryBase() = default;

    // The signed-in user's id. Throws RepositoryError::notAuthenticated when there is no
    // usable session (logged and reported once per call); a cancelled wait stays a
    // CancellationError. Main thread.
    virtual QCoro::Task<QUuid> requireUserId();

    BackendClient& client() const { return *m_client; }
    const Logger& logger() const { return m_logger; }

protected:
    // A procedure call with its "p_..." parameters as one JSON object; absent optional
    // parameters are simply not in `params`.
    FilterBuilder procedure(QLatin1String name, const QJsonObject& params) const;
    // Reads every column of `table`.
    FilterBuilder selectAll(QLatin1String table) const;

private:
    BackendClient* m_client;
    Logger m_logger;
};

}  // namespace tamvelo
