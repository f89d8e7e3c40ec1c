#pragma once
// The auth state events the client reports, with the names callers compare against.
#include "BackendClient/AuthSession.h"

#include <QString>
#include <optional>

namespace tamvelo {

enum class AuthChangeEvent {
    InitialSession,        // "INITIAL_SESSION": the first element of every change stream
    SignedIn,              // "SIGNED_IN"
    SignedOut,             // "SIGNED_OUT"
    TokenRefreshed,        // "TOKEN_REFRESHED"
    UserUpdated,           // "USER_UPDATED"
    UserDeleted,           // "USER_DELETED"
    PasswordRecovery,      // "PASSWORD_RECOVERY"
    MfaChallengeVerified,  // "MFA_CHALLENGE_VERIFIED"
};

// "INITIAL_SESSION", "SIGNED_IN", ...
QString authChangeEventName(AuthChangeEvent event);

struct AuthStateChange {
    AuthChangeEvent event;
    std::optional<AuthSession> session;
    QString eventName() const { return authChangeEventName(event); }
};

}  // namespace tamvelo
