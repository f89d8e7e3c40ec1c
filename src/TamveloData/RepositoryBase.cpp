#include "TamveloData/RepositoryBase.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/RepositoryError.h"

#include <QJsonDocument>

namespace tamvelo {

RepositoryBase::RepositoryBase(BackendClient& client, const QString& subsystem, const QString& category,
                               std::optional<CancellationToken> owner)
    : m_client(&client), m_logger(subsystem, category), m_owner(std::move(owner)) {}

CancellationToken RepositoryBase::ownerToken(const CancellationToken& token) const {
    return m_owner ? token.joined(*m_owner) : token;
}

FilterBuilder RepositoryBase::owned(FilterBuilder builder) const {
    if (m_owner) builder.ownedBy(*m_owner);
    return builder;
}

TableQuery RepositoryBase::from(const QString& table) const {
    TableQuery query = m_client->from(table);
    if (m_owner) query.ownedBy(*m_owner);
    return query;
}

QCoro::Task<AuthSession> RepositoryBase::session() const { return m_client->auth().session(ownerToken()); }

QCoro::Task<QUuid> RepositoryBase::requireUserId() {
    QString failure;
    try {
        const AuthSession session = co_await this->session();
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
    return owned(m_client->rpcJson(name, QJsonDocument(params).toJson(QJsonDocument::Compact)));
}

FilterBuilder RepositoryBase::selectAll(QLatin1String table) const { return from(table).select(); }

}  // namespace tamvelo
