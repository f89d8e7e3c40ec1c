#include "RealtimeVisibility.h"

#include "CallerTransaction.h"
#include "GatewayShared.h"
#include "PgConnection.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace tamvelo::backend {

namespace {

Q_LOGGING_CATEGORY(lcRealtimeVisibility, "tamvelo.backend.realtime")

QByteArray quotedIdentifier(const QString& name) {
    QByteArray text = name.toUtf8();
    text.replace('"', "\"\"");
    return '"' + text + '"';
}

}  // namespace

RealtimeVisibility::RealtimeVisibility(std::shared_ptr<GatewayShared> shared, Decided decided)
    : m_shared(std::move(shared)), m_decided(std::move(decided)) {}

RealtimeVisibility::~RealtimeVisibility() = default;

void RealtimeVisibility::check(quint64 batch, const QList<RealtimeChange>& changes, const QHash<QString, Caller>& callers) {
    QList<QSet<QString>> visible(changes.size());
    if (!changes.isEmpty()) {
        const QByteArray table = quotedIdentifier(changes.front().schema) + '.' + quotedIdentifier(changes.front().table);
        QJsonArray rows;
        for (const RealtimeChange& change : changes)
            rows.append(change.type == QStringLiteral("DELETE") ? change.oldRow : change.record);
        const QByteArray rowsJson = QJsonDocument(rows).toJson(QJsonDocument::Compact);
        for (auto it = callers.cbegin(); it != callers.cend(); ++it) {
            try {
                if (!m_requests) m_requests = std::make_unique<PgConnection>(m_shared->requestConnection);
                const PgResult result = CallerTransaction::runOnce(
                    *m_requests, it.value(), "SELECT realtime.visible_rows($1::regclass, $2::jsonb)::text", {table, rowsJson});
                // "{1,4,5}": the positions of the rows this caller may read.
                const QByteArray positions = result.value(0, 0).mid(1).chopped(1);
                for (const QByteArray& position : positions.split(',')) {
                    const qsizetype index = position.toLongLong() - 1;
                    if (index >= 0 && index < visible.size()) visible[index].insert(it.key());
                }
            } catch (const PgError& error) {
                // Not delivered: a change nobody could check is nobody's to see.
                qCWarning(lcRealtimeVisibility) << "realtime: changes could not be checked:" << error.sqlState;
            }
        }
    }
    m_decided(batch, std::move(visible));
}

}  // namespace tamvelo::backend
