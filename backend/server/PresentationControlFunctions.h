#pragma once
// The edge functions of remote control: "presentation-control-start" opens a control session
// with a pairing code, "presentation-control-revoke" ends it, and "presentation-control-pair"
// lets a signed-in device take the session's paired-device grant with the code. Codes are
// random, stored only as hashes, and never logged.
#include "GatewayLimits.h"
#include "GatewayRequest.h"

namespace tamvelo::backend {

class PgConnection;

class PresentationControlFunctions {
public:
    PresentationControlFunctions(PgConnection& admin, const PairingLimits& limits) : m_admin(admin), m_limits(limits) {}
    static bool handles(const QString& name);
    HttpReply handle(const GatewayRequest& request, const QString& name);

    // How long a started session and its code stay valid. With the default PairingLimits at
    // most 120 guesses in 15 minutes reach other hosts' codes, 1,920 during a code's 4 hours: a
    // 0.19 % chance of hitting one given open code among the million, and that times the
    // number of open codes of hitting any; one address has a sixth of that.
    static constexpr int kSessionSeconds = 4 * 60 * 60;

private:
    HttpReply start(const GatewayRequest& request, const QJsonObject& body);
    HttpReply revoke(const GatewayRequest& request, const QJsonObject& body);
    HttpReply pair(const GatewayRequest& request, const QJsonObject& body);
    PgConnection& m_admin;
    const PairingLimits& m_limits;
};

}  // namespace tamvelo::backend
