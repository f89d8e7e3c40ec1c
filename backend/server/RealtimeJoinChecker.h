#pragma once
// One of the realtime hub's join checkers, on a thread of its own with its own connections:
// decides a join (live session, realtime tables, private-topic policies) as the caller under
// row-level security. The hub hands each checker one join at a time, so a checker's queue
// never holds more than that.
#include "RealtimeDatabase.h"

#include <QObject>
#include <functional>
#include <memory>

namespace tamvelo::backend {

class PgConnection;
struct GatewayShared;

class RealtimeJoinChecker final : public QObject {
public:
    // Called on the checker's thread; posts to the hub's own thread.
    using Decided = std::function<void(RealtimeJoinVerdict)>;
    RealtimeJoinChecker(std::shared_ptr<GatewayShared> shared, Decided decided);
    ~RealtimeJoinChecker() override;

    // On the checker's thread, as a queued call.
    void check(const RealtimeJoinCheck& check);

private:
    RealtimeJoinVerdict decide(const RealtimeJoinCheck& check);

    std::shared_ptr<GatewayShared> m_shared;
    Decided m_decided;
    // Opened at the first check (a lost one reconnects by itself).
    std::unique_ptr<PgConnection> m_admin;
    std::unique_ptr<PgConnection> m_requests;
    RealtimeTableCache m_tables;
};

}  // namespace tamvelo::backend
