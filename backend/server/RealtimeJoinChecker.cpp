#include "RealtimeJoinChecker.h"

#include "CallerTransaction.h"
#include "GatewayShared.h"
#include "PgConnection.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace tamvelo::backend {

namespace {

Q_LOGGING_CATEGORY(lcRealtimeJoins, "tamvelo.backend.realtime")

}  // namespace

RealtimeJoinChecker::RealtimeJoinChecker(std::shared_ptr<GatewayShared> shared, Decided decided)
    : m_shared(std::move(shared)), m_decided(std::move(decided)) {}

RealtimeJoinChecker::~RealtimeJoinChecker() = default;

void RealtimeJoinChecker::check(const RealtimeJoinCheck& check) { m_decided(decide(check)); }

RealtimeJoinVerdict RealtimeJoinChecker::decide(const RealtimeJoinCheck& check) {
    RealtimeJoinVerdict verdict;
    verdict.attempt = check.attempt;
    try {
        if (!m_admin) m_admin = std::make_unique<PgConnection>(m_shared->adminConnection);
        if (!m_requests) m_requests = std::make_unique<PgConnection>(m_shared->requestConnection);
        if (check.caller.isUser() && !m_shared->sessions.isLive(*m_admin, check.caller.sessionId, check.caller.userId)) {
            verdict.error = QStringLiteral("Invalid token: the session has ended");
            return verdict;
        }
        for (const ChangeBinding& binding : check.bindings) {
            const RealtimeTableInfo* info = m_tables.find(*m_admin, binding.schema, binding.table);
            if (!info || !info->enabled) {
                verdict.error = QStringLiteral("Unable to subscribe to changes: %1 is not enabled for realtime")
                                    .arg(binding.qualifiedTable());
                return verdict;
            }
            if (!binding.filterColumn.isEmpty() && !info->names.contains(binding.filterColumn)) {
                verdict.error = QStringLiteral("Unable to subscribe to changes: %1 has no column %2")
                                    .arg(binding.qualifiedTable(), binding.filterColumn);
                return verdict;
            }
        }
        verdict.canWrite = true;
        if (check.isPrivate) {
            // The policies of realtime.messages decide, as the caller, with the topic set.
            CallerTransaction transaction(*m_requests, check.caller);
            m_requests->exec("SELECT set_config('realtime.topic', $1, true)", {check.name.toUtf8()});
            const QByteArray row = QJsonDocument(QJsonObject{{QStringLiteral("topic"), check.name},
                                                             {QStringLiteral("extension"), QStringLiteral("broadcast")},
                                                             {QStringLiteral("private"), true}})
                                       .toJson(QJsonDocument::Compact);
            const PgResult result = m_requests->exec(
                "SELECT realtime.policy_check('realtime.messages', 'SELECT', $1::jsonb), "
                "realtime.policy_check('realtime.messages', 'INSERT', $1::jsonb)",
                {row});
            if (result.text(0, 0) != QStringLiteral("t")) {
                verdict.error =
                    QStringLiteral("Unauthorized: You do not have permissions to read from this Channel topic: %1")
                        .arg(check.name);
                return verdict;
            }
            verdict.canWrite = result.text(0, 1) == QStringLiteral("t");
        }
    } catch (const PgError& error) {
        qCWarning(lcRealtimeJoins) << "realtime: a join could not be checked:" << error.sqlState;
        verdict.error = QStringLiteral("Unable to join: the database is not available");
        verdict.canWrite = false;
    }
    return verdict;
}

}  // namespace tamvelo::backend
