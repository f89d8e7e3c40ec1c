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

    // How long a started session and its code stay valid. A user may enter kMaxPairFailures
    // wrong codes within the failure window before every try of theirs is refused; once all
    // users together entered kMaxPairFailuresOverall, a code pairs only with the caller's own
    // sessions until the window has passed, unless the caller's account is older than
    // kEstablishedAccountSeconds and has no wrong code in the window (one try each). That
    // bounds guesses at other hosts' codes to about 240 an hour, plus one per established
    // account, however many new accounts guess: one open code in a million-code space would
    // take months to hit, and no wrong code ends anyone's code.
    static constexpr int kSessionSeconds = 4 * 60 * 60;
    static constexpr int kMaxPairFailures = 10;
    static constexpr int kMaxPairFailuresOverall = 60;
    static constexpr int kPairFailureWindowSeconds = 15 * 60;
    static constexpr int kEstablishedAccountSeconds = 24 * 60 * 60;

private:
    HttpReply start(const GatewayRequest& request, const QJsonObject& body);
    HttpReply revoke(const GatewayRequest& request, const QJsonObject& body);
    HttpReply pair(const GatewayRequest& request, const QJsonObject& body);
    PgConnection& m_admin;
};

}  // namespace tamvelo::backend
