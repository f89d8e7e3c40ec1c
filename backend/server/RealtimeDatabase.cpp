#include "RealtimeDatabase.h"

#include "GatewayShared.h"
#include "PgConnection.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <libpq-fe.h>
#include <utility>

namespace tamvelo::backend {

namespace {

Q_LOGGING_CATEGORY(lcRealtimeDb, "tamvelo.backend.realtime")

constexpr qint64 kTableInfoMs = 10'000;
constexpr int kRetryMs = 1000;
constexpr int kStaleSweepMs = 60'000;

}  // namespace

void SubscribedTables::add(const QList<ChangeBinding>& bindings) {
    std::lock_guard lock(m_mutex);
    for (const ChangeBinding& binding : bindings) ++m_counts[binding.qualifiedTable()];
}

void SubscribedTables::remove(const QList<ChangeBinding>& bindings) {
    std::lock_guard lock(m_mutex);
    for (const ChangeBinding& binding : bindings) {
        const auto it = m_counts.find(binding.qualifiedTable());
        if (it != m_counts.end() && --*it <= 0) m_counts.erase(it);
    }
}

bool SubscribedTables::contains(const QString& qualifiedTable) const {
    std::lock_guard lock(m_mutex);
    return m_counts.contains(qualifiedTable);
}

QStringList SubscribedTables::all() const {
    std::lock_guard lock(m_mutex);
    return m_counts.keys();
}

RealtimeDatabase::RealtimeDatabase(std::shared_ptr<GatewayShared> shared, std::shared_ptr<const SubscribedTables> subscribed,
                                   Hooks hooks)
    : m_shared(std::move(shared)), m_subscribed(std::move(subscribed)), m_hooks(std::move(hooks)) {}

RealtimeDatabase::~RealtimeDatabase() { dropListener(); }

void RealtimeDatabase::start() {
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, [this] { listen(); });
    auto* sweep = new QTimer(this);
    connect(sweep, &QTimer::timeout, this, [this] {
        // Changes nobody announced to us (a listener that was down) are not kept for ever.
        try {
            if (m_admin) m_admin->exec("DELETE FROM realtime.changes WHERE commit_timestamp < now() - interval '1 minute'");
        } catch (const PgError&) {
        }
    });
    sweep->start(kStaleSweepMs);
    listen();
}

void RealtimeDatabase::listen() {
    dropListener();
    try {
        if (!m_admin) m_admin = std::make_unique<PgConnection>(m_shared->adminConnection);
        // Changes made while no hub listened have no subscriber waiting for them.
        m_admin->exec("DELETE FROM realtime.changes");
    } catch (const PgError& error) {
        qCWarning(lcRealtimeDb) << "realtime: the database is not reachable:" << error.sqlState;
        m_retry->start(kRetryMs);
        return;
    }
    m_listener = PQconnectdb(m_shared->adminConnection.toUtf8().constData());
    if (PQstatus(m_listener) != CONNECTION_OK) {
        dropListener();
        m_retry->start(kRetryMs);
        return;
    }
    PGresult* result = PQexec(m_listener, "LISTEN realtime_changes; LISTEN realtime_sessions; LISTEN realtime_reauthorize");
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok || PQsetnonblocking(m_listener, 1) != 0) {
        dropListener();
        m_retry->start(kRetryMs);
        return;
    }
    m_notifier = new QSocketNotifier(PQsocket(m_listener), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readNotifications(); });
    // Ended sessions and changed rights announced while nobody listened are lost: whatever
    // was decided before the listener went is decided again.
    if (std::exchange(m_listenedBefore, true)) {
        m_shared->sessions.forgetAll();
        m_hooks.listeningAgain();
    }
}

void RealtimeDatabase::dropListener() {
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listener) PQfinish(m_listener);
    m_listener = nullptr;
}

void RealtimeDatabase::readNotifications() {
    if (!m_listener) return;
    if (!PQconsumeInput(m_listener) || PQstatus(m_listener) != CONNECTION_OK) {
        qCWarning(lcRealtimeDb) << "realtime: lost the change listener; listening again";
        dropListener();
        m_retry->start(kRetryMs);
        return;
    }
    QList<QByteArray> changeIds;
    while (PGnotify* notice = PQnotifies(m_listener)) {
        const QByteArray channel(notice->relname);
        const QByteArray payload(notice->extra);
        PQfreemem(notice);
        if (channel == "realtime_changes" && payload.startsWith('{')) {
            // Changes before this one that wait in the table go first, in order.
            if (!changeIds.isEmpty()) takeChanges(std::exchange(changeIds, {}));
            const QJsonObject o = QJsonDocument::fromJson(payload).object();
            announce(o.value(QStringLiteral("schema_name")).toString(), o.value(QStringLiteral("table_name")).toString(),
                     o.value(QStringLiteral("type")).toString(), o.value(QStringLiteral("record")).toObject(),
                     o.value(QStringLiteral("old_record")).toObject(), o.value(QStringLiteral("commit_timestamp")).toString());
        } else if (channel == "realtime_changes") {
            changeIds.append(payload);
        } else if (channel == "realtime_reauthorize") {
            m_hooks.topicRightsChanged(QString::fromUtf8(payload));
        } else if (channel == "realtime_sessions") {
            m_shared->sessions.forgetSession(QString::fromLatin1(payload));
            m_hooks.sessionEnded(QString::fromLatin1(payload));
        }
    }
    if (!changeIds.isEmpty()) takeChanges(changeIds);
}

void RealtimeDatabase::takeChanges(const QList<QByteArray>& ids) {
    // Every announced change leaves the table; only those of subscribed tables are read, and
    // a too large row only by its short values, as the hosted service sends it.
    QStringList tables = m_subscribed->all();
    for (QString& table : tables)
        table = QLatin1Char('"') + table.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                QLatin1Char('"');
    const QByteArray max = QByteArray::number(m_shared->limits.realtime.maxChangeRowBytes);
    const QByteArray shortValues = QByteArray::number(kShortValueBytes);
    const auto bounded = [&](const QByteArray& column) -> QByteArray {
        return "CASE WHEN NOT too_large THEN " + column + " ELSE (SELECT jsonb_object_agg(e.key, e.value) FROM jsonb_each(" +
               column + ") e WHERE octet_length(e.value::text) <= " + shortValues + ") END";
    };
    PgResult rows(nullptr);
    try {
        rows = m_admin->exec(
            "WITH taken AS (DELETE FROM realtime.changes WHERE id = ANY ($1::bigint[]) "
            "RETURNING id, schema_name, table_name, type, record, old_record, commit_timestamp), "
            "wanted AS (SELECT *, octet_length(coalesce(record::text, '')) > " + max +
                " OR octet_length(coalesce(old_record::text, '')) > " + max + " AS too_large "
            "FROM taken WHERE schema_name || '.' || table_name = ANY ($2::text[])) "
            "SELECT schema_name, table_name, type, " + bounded("record") + ", " + bounded("old_record") + ", "
            "to_char(commit_timestamp AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), too_large "
            "FROM wanted ORDER BY id",
            {"{" + ids.join(',') + "}", "{" + tables.join(QLatin1Char(',')).toUtf8() + "}"});
    } catch (const PgError& error) {
        qCWarning(lcRealtimeDb) << "realtime: cannot read changes:" << error.sqlState;
        return;
    }
    for (int i = 0; i < rows.rows(); ++i)
        announce(rows.text(i, 0), rows.text(i, 1), rows.text(i, 2), QJsonDocument::fromJson(rows.value(i, 3)).object(),
                 QJsonDocument::fromJson(rows.value(i, 4)).object(), rows.text(i, 5), rows.text(i, 6) == QStringLiteral("t"));
}

void RealtimeDatabase::announce(const QString& schema, const QString& table, const QString& type,
                                const QJsonObject& record, const QJsonObject& oldRow, const QString& at, bool tooLarge) {
    if (!m_subscribed->contains(schema + QLatin1Char('.') + table)) return;
    const RealtimeTableInfo* info = m_tables.find(*m_admin, schema, table);
    if (!info) return;
    RealtimeChange change;
    change.schema = schema;
    change.table = table;
    change.type = type;
    change.record = record;
    change.oldRow = oldRow;
    change.commitTimestamp = at;
    change.columns = info->columns;
    change.primaryKey = info->primaryKey;
    change.tooLarge = tooLarge;
    m_hooks.changeArrived(std::move(change));
}

const RealtimeTableInfo* RealtimeTableCache::find(PgConnection& connection, const QString& schema, const QString& table) {
    const QString key = schema + QLatin1Char('.') + table;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    auto it = m_tables.find(key);
    if (it != m_tables.end() && now - it->loadedMs < kTableInfoMs) return &*it;
    try {
        const PgResult rows = connection.exec(
            "WITH t AS (SELECT to_regclass(quote_ident($1) || '.' || quote_ident($2)) AS oid) "
            "SELECT a.attname, ty.typname, coalesce(a.attnum = ANY (i.indkey), false), "
            "EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = t.oid AND g.tgname = 'realtime_capture') "
            "FROM t JOIN pg_attribute a ON a.attrelid = t.oid JOIN pg_type ty ON ty.oid = a.atttypid "
            "LEFT JOIN pg_index i ON i.indrelid = t.oid AND i.indisprimary "
            "WHERE a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
            {schema.toUtf8(), table.toUtf8()});
        RealtimeTableInfo info;
        info.loadedMs = now;
        for (int i = 0; i < rows.rows(); ++i) {
            info.columns.append(QJsonObject{{QStringLiteral("name"), rows.text(i, 0)}, {QStringLiteral("type"), rows.text(i, 1)}});
            info.names.insert(rows.text(i, 0));
            if (rows.text(i, 2) == QStringLiteral("t")) info.primaryKey << rows.text(i, 0);
            info.enabled = rows.text(i, 3) == QStringLiteral("t");
        }
        if (m_tables.size() > 1000) m_tables.clear();
        it = m_tables.insert(key, info);
        return &*it;
    } catch (const PgError& error) {
        qCWarning(lcRealtimeDb) << "realtime: cannot read a table's columns:" << error.sqlState;
        return nullptr;
    }
}

}  // namespace tamvelo::backend
