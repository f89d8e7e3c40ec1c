#include "TamveloData/RepositoryBase.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/RepositoryError.h"

#include <QJsonDocument>

namespace tamvelo {

RepositoryBase::RepositoryBase(BackendClient& client, const QString& subsystem, const QString& category)
    : m_client(&client), m_logger(subsystem, category) {}

QCoro::Task<QUuid> RepositoryBase::requireUserId() {
    QString failure;
    try {
        const AuthSession session = co_await m_client->auth().session();
        co_return session.user.id;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        m_logger.error(u"Auth session failed: %@", failure);
        reportHandledError(error, QString::fromLatin1("auth"), QString::fromLatin1("require-session"));
    }
    throw RepositoryError::notAuthenticated(failure);
}

FilterBuilder RepositoryBase::procedure(QLatin1String name, const QJsonObject& params) const {
    return m_client->rpcJson(name, QJsonDocument(params).toJson(QJsonDocument::Compact));
}

FilterBuilder RepositoryBase::selectAll(QLatin1String table) const { return m_client->from(table).select(); }

}  // namespace tamvelo
