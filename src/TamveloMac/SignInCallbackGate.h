#pragma once
// Decides whether an incoming authentication callback belongs to a sign-in that this instance
// started. A callback link can be opened by anyone (a web page, another program), so only one
// that carries the `state` of a flow still waiting here is let through, once; the caller then
// completes that flow with its PKCE verifier. Everything else is dropped.
#include <QString>
#include <optional>

class QUrl;

namespace tamvelo {

// A sign-in this instance started and is waiting for.
struct PendingSignIn {
    QString state;          // random, sent with the authorize request and echoed back
    QString codeVerifier;   // PKCE secret; never leaves this process except to the token call
    QString codeChallenge;  // base64url(SHA-256(codeVerifier)), sent with the authorize request
    bool operator==(const PendingSignIn&) const = default;
};

class SignInCallbackGate {
public:
    virtual ~SignInCallbackGate() = default;
    // The waiting flow the callback answers, removed from the waiting ones; none when the
    // link answers no flow of this instance.
    virtual std::optional<PendingSignIn> claimCallback(const QUrl& url) = 0;
};

}  // namespace tamvelo
