#include "ConnectionCuts.h"

#include "PgConnection.h"
#include "support/BackendStandIn.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace tamvelo::test {

namespace {

constexpr const char* kOthers = "FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND backend_type = 'client backend' "
                                "AND datname = current_database()";
constexpr const char* kListener = " AND query LIKE 'LISTEN realtime%'";

template <typename Condition>
bool waitFor(Condition done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10'000) return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace

void cutConnections(CutConnections which) {
    auto& db = BackendStandIn::shared().database();
    const QByteArray scope = QByteArray(kOthers) + (which == CutConnections::realtimeListener ? kListener : "");
    const QByteArray pids = db.exec("SELECT '{' || coalesce(string_agg(pid::text, ','), '') || '}' " + scope).value(0, 0);
    db.exec("SELECT pg_terminate_backend(pid) FROM unnest($1::int[]) AS pid", {pids});
    EXPECT_TRUE(waitFor([&] {
        return db.exec("SELECT 1 FROM pg_stat_activity WHERE pid = ANY ($1::int[])", {pids}).rows() == 0;
    })) << "the connections did not end";
}

void waitForRealtimeListener() {
    auto& db = BackendStandIn::shared().database();
    const QByteArray listening = "SELECT 1 " + QByteArray(kOthers) + kListener;
    EXPECT_TRUE(waitFor([&] { return db.exec(listening).rows() > 0; })) << "the realtime hub did not listen again";
}

}  // namespace tamvelo::test
