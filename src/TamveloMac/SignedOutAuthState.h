#pragma once
#include "TamveloMac/AuthState.h"

namespace tamvelo {

// Stands in until sign-in exists: the check always answers that nobody is signed in.
class SignedOutAuthState final : public AuthState {
    Q_OBJECT
public:
    using AuthState::AuthState;
    void checkSession() override { setLoading(false); }
    void signOut() override { clearUserState(); }
};

}  // namespace tamvelo
