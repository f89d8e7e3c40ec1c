#pragma once
// Broadcasts sent over HTTP under /realtime/v1/api/broadcast: a list of messages
// ({"messages": [{"topic", "event", "payload", "private"}]}) or one message at
// /api/broadcast/<topic>/events/<event> with the payload as its body. A private topic takes
// a message only when the realtime.messages policies let the caller write to it, as on a
// socket; the hub then hands it to the topic's members like any broadcast.
#include "GatewayRequest.h"

namespace tamvelo::backend {

class PgConnection;
struct GatewayShared;

class BroadcastHandler {
public:
    static constexpr qsizetype kMaxMessages = 100;

    BroadcastHandler(PgConnection& requests, GatewayShared& shared) : m_requests(requests), m_shared(shared) {}
    // segments after "realtime/v1".
    HttpReply handle(const GatewayRequest& request, const QStringList& segments);

private:
    bool mayWrite(const Caller& caller, const QString& topic);

    PgConnection& m_requests;
    GatewayShared& m_shared;
};

}  // namespace tamvelo::backend
