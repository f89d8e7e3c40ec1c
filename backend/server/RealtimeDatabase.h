#pragma once
// The realtime hub's database side, on a thread of its own so that sockets never wait for
// PostgreSQL: listens for captured row changes and ended sessions and takes each change from
// the change table. Joins are decided elsewhere (RealtimeJoinChecker), and so is which callers
// may see a change (RealtimeVisibility), so that neither ever holds up the changes.
#include "RealtimeProtocol.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <mutex>

struct pg_conn;
class QSocketNotifier;
class QTimer;

namespace tamvelo::backend {

class PgConnection;
struct GatewayShared;

// The tables that joined members subscribed to: the hub counts them as members come and go,
// and the database thread reads the changes of those tables only.
class SubscribedTables {
public:
    void add(const QList<ChangeBinding>& bindings);
    void remove(const QList<ChangeBinding>& bindings);
    bool contains(const QString& qualifiedTable) const;
    QStringList all() const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, int> m_counts;
};

// A table's columns as row changes name them, and whether its changes are captured.
struct RealtimeTableInfo {
    bool enabled = false;
    QJsonArray columns;
    QStringList primaryKey;
    QSet<QString> names;
    qint64 loadedMs = 0;
};

// The catalogue's answers for a few seconds, for one thread and its connection.
class RealtimeTableCache {
public:
    // nullptr when the catalogue cannot be read.
    const RealtimeTableInfo* find(PgConnection& connection, const QString& schema, const QString& table);

private:
    QHash<QString, RealtimeTableInfo> m_tables;
};

struct RealtimeJoinCheck {
    quint64 attempt = 0;
    Caller caller;
    QString name;
    bool isPrivate = false;
    QList<ChangeBinding> bindings;
};

struct RealtimeJoinVerdict {
    quint64 attempt = 0;
    QString error;  // empty: admitted
    bool canWrite = false;
};

class RealtimeDatabase final : public QObject {
public:
    // Called on the database thread; each hook posts to the hub's own thread.
    struct Hooks {
        std::function<void(RealtimeChange)> changeArrived;
        std::function<void(QString sessionId)> sessionEnded;
        std::function<void(QString topicName)> topicRightsChanged;
        // The listener was lost and is back: what was announced meanwhile is gone.
        std::function<void()> listeningAgain;
    };
    // A change whose row is too large (RealtimeLimits::maxChangeRowBytes) comes with its values
    // of up to this many bytes only, as the hosted service's default bound does.
    static constexpr int kShortValueBytes = 64;

    RealtimeDatabase(std::shared_ptr<GatewayShared> shared, std::shared_ptr<const SubscribedTables> subscribed, Hooks hooks);
    ~RealtimeDatabase() override;

    // On the database thread, as queued calls.
    void start();

private:
    void listen();
    void readNotifications();
    void dropListener();
    void takeChanges(const QList<QByteArray>& ids);
    void announce(const QString& schema, const QString& table, const QString& type, const QJsonObject& record,
                  const QJsonObject& oldRow, const QString& at, bool tooLarge = false);

    std::shared_ptr<GatewayShared> m_shared;
    std::shared_ptr<const SubscribedTables> m_subscribed;
    Hooks m_hooks;
    std::unique_ptr<PgConnection> m_admin;
    pg_conn* m_listener = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
    bool m_listenedBefore = false;
    RealtimeTableCache m_tables;
};

}  // namespace tamvelo::backend
