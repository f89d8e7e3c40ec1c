#pragma once
// The edge functions of remote control: "presentation-control-start" opens a control session
// with a pairing code, "presentation-control-revoke" ends it, and "presentation-control-pair"
// lets a signed-in device take the session's paired-device grant with the code. Codes are
// random, stored only as hashes, and never logged.
#include "GatewayRequest.h"

namespace tamvelo::backend {

class PgConnection;

class PresentationControlFunctions {
public:
    explicit PresentationControlFunctions(PgConnection& admin) : m_admin(admin) {}
    static bool handles(const QString& name);
    HttpReply handle(const GatewayRequest& request, const QString& name);

    // How long a started session and its code stay valid. All users together may enter
    // kMaxPairFailuresOverall wrong codes within the failure window, each client address
    // kMaxPairFailuresPerAddress of them and each account kMaxPairFailures; past any of these a
    // code pairs only with the caller's own sessions until the window has passed. So at most
    // 120 guesses in 15 minutes reach other hosts' codes, 1,920 during a code's 4 hours: a
    // 0.19 % chance of hitting one given open code among the million, and that times the
    // number of open codes of hitting any; one address has a sixth of that. No wrong code
    // ends anyone's code.
    static constexpr int kSessionSeconds = 4 * 60 * 60;
    static constexpr int kMaxPairFailures = 10;
    static constexpr int kMaxPairFailuresPerAddress = 20;
    static constexpr int kMaxPairFailuresOverall = 120;
    static constexpr int kPairFailureWindowSeconds = 15 * 60;

private:
    HttpReply start(const GatewayRequest& request, const QJsonObject& body);
    HttpReply revoke(const GatewayRequest& request, const QJsonObject& body);
    HttpReply pair(const GatewayRequest& request, const QJsonObject& body);
    PgConnection& m_admin;
};

}  // namespace tamvelo::backend
