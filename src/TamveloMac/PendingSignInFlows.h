#pragma once
// The sign-in flows this instance started and still waits for, keyed by their random state.
// A flow is claimed at most once; a cancelled flow is forgotten. GUI thread.
#include "TamveloMac/SignInCallbackGate.h"

#include <QList>

namespace tamvelo {

class PendingSignInFlows final : public SignInCallbackGate {
public:
    // Starts a flow: fresh random state and PKCE verifier (32 bytes each, base64url) and the
    // S256 challenge of the verifier.
    PendingSignIn begin();
    void cancel(const QString& state);
    bool isWaiting() const { return !m_flows.isEmpty(); }

    // Accepts only the "tamvelo://login-callback" link whose `state` query item equals the
    // state of a waiting flow.
    std::optional<PendingSignIn> claimCallback(const QUrl& url) override;

    static QString codeChallenge(const QString& codeVerifier);

private:
    QList<PendingSignIn> m_flows;
};

}  // namespace tamvelo
