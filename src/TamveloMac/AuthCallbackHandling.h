#pragma once
// Completes a sign-in from a callback that the sign-in gate let through: the flow carries the
// PKCE verifier for the token exchange.
#include "TamveloMac/SignInCallbackGate.h"

namespace tamvelo {

class AuthCallbackHandling {
public:
    virtual ~AuthCallbackHandling() = default;
    virtual void completeSignIn(const QUrl& callback, const PendingSignIn& flow) = 0;
};

}  // namespace tamvelo
