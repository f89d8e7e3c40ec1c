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

    // How long a started session and its code stay valid, and how many wrong codes a user may
    // enter within the failure window before every try is refused. A wrong code also counts
    // against the open codes that begin with its first kCodePrefixDigits digits, whoever typed
    // it; such a code ends after kMaxCodeTries of them.
    static constexpr int kSessionSeconds = 4 * 60 * 60;
    static constexpr int kMaxPairFailures = 10;
    static constexpr int kPairFailureWindowSeconds = 15 * 60;
    static constexpr int kMaxCodeTries = 5;
    static constexpr int kCodePrefixDigits = 2;

private:
    HttpReply start(const GatewayRequest& request, const QJsonObject& body);
    HttpReply revoke(const GatewayRequest& request, const QJsonObject& body);
    HttpReply pair(const GatewayRequest& request, const QJsonObject& body);
    PgConnection& m_admin;
};

}  // namespace tamvelo::backend
