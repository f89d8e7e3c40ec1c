#pragma once
// The auth client: PKCE sign-in through the backend's authorize page, the stored session,
// refresh before expiry (on demand and on a timer), the user and its metadata, sign-out, and
// the stream of auth state changes. Lives on the main thread; reached as BackendClient::auth().
#include "BackendClient/AuthChangeEvent.h"
#include "BackendClient/AuthSession.h"
#include "Platform/AsyncStream.h"
#include "Platform/CancellationToken.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace tamvelo {

class AuthSessionStorage;
class BackendTransport;
class Clock;
class WebAuthenticationSession;

// Which sessions a sign-out ends: every session of the user, only this one, or all others.
enum class SignOutScope { Global, Local, Others };

// What a user update changes. Only the metadata can change on this backend.
struct UserAttributes {
    std::optional<QJsonObject> data;  // merged into the user metadata
};

struct AuthClientOptions {
    std::shared_ptr<AuthSessionStorage> storage;  // never null here (the client supplies a default)
    QString storageKey;                           // key of the stored session
    std::optional<QUrl> redirectTo;               // default redirect address of sign-in flows
    bool autoRefreshToken = true;
    Clock* clock = nullptr;                                   // Clock::shared() when null
    std::shared_ptr<WebAuthenticationSession> webAuthentication;  // for signInWithOAuth
};

class AuthClient {
public:
    // A session is refreshed once it expires within this many seconds.
    static constexpr qint64 kExpiryMarginSeconds = 60;

    AuthClient(BackendTransport& transport, AuthClientOptions options);
    ~AuthClient();
    AuthClient(const AuthClient&) = delete;
    AuthClient& operator=(const AuthClient&) = delete;

    // The stored session as last read or written, possibly expired; none when signed out.
    std::optional<AuthSession> currentSession() const;
    std::optional<AuthUser> currentUser() const;

    // A session whose access token is valid, refreshed first when it expires within the
    // margin. Throws BackendError (NotSignedIn without a stored session; the refresh's own
    // error when it fails) or CancellationError.
    QCoro::Task<AuthSession> session(CancellationToken token = {});
    // Refreshes with `refreshToken`, or the stored session's when none is given; stores the
    // new session and reports "TOKEN_REFRESHED". A refresh token the backend refuses (4xx)
    // removes the stored session and reports "SIGNED_OUT"; a transport failure keeps it.
    QCoro::Task<AuthSession> refreshSession(std::optional<QByteArray> refreshToken = std::nullopt,
                                            CancellationToken token = {});

    // The authorize address for `provider` with a fresh PKCE challenge; the verifier is kept
    // in the session storage until the code comes back (the storage's own error is thrown when
    // it cannot keep it). `redirectTo` defaults to the option.
    QUrl oauthSignInURL(const QString& provider, const std::optional<QUrl>& redirectTo = std::nullopt,
                        const QList<QPair<QString, QString>>& queryParams = {});
    // The whole sign-in: opens the authorize address in the web authentication session, waits
    // for the callback, exchanges its code, stores the session and reports "SIGNED_IN".
    // The redirect carries a random `state` that the callback must bring back. Throws
    // WebAuthenticationError (CanceledLogin when the user closed the window), BackendError
    // or CancellationError.
    QCoro::Task<AuthSession> signInWithOAuth(QString provider, std::optional<QUrl> redirectTo = std::nullopt,
                                             CancellationToken token = {});
    // An address that reached the application from outside (a link opened by the desktop).
    // Takes it only when it is the callback of the sign-in signInWithOAuth is waiting for:
    // the flow's redirect address with exactly the flow's `state`. That flow then completes
    // with it (its web window closes) and exchanges the code with its own verifier. Anything
    // else is left alone; returns whether the address was taken.
    bool handleCallbackURL(const QUrl& url);
    // Completes a sign-in from the callback address ("...?code=..." or an error).
    QCoro::Task<AuthSession> sessionFromCallback(QUrl callbackUrl, CancellationToken token = {});
    // Exchanges a sign-in code with the stored verifier; stores the session, reports "SIGNED_IN".
    QCoro::Task<AuthSession> exchangeCodeForSession(QString authCode, CancellationToken token = {});

    // The signed-in user as the backend has it now.
    QCoro::Task<AuthUser> user(CancellationToken token = {});
    // Changes the user; stores the returned user in the session and reports "USER_UPDATED".
    QCoro::Task<AuthUser> update(UserAttributes attributes, CancellationToken token = {});

    // Ends sessions on the backend, then (global and local scope) removes the stored session
    // and reports "SIGNED_OUT". A session the backend no longer knows (401, 403, 404) still
    // counts as signed out; other failures throw and keep the session.
    QCoro::Task<> signOut(SignOutScope scope = SignOutScope::Global, CancellationToken token = {});
    // Removes the stored session here without asking the backend (for a sign-out the backend
    // could not be reached for); reports "SIGNED_OUT" when there was one.
    void forgetSession();

    // The auth state changes from now on, starting with "INITIAL_SESSION" and the stored
    // session. Each stream ends when the consumer stops or the client is destroyed.
    AsyncStream<AuthStateChange> authStateChanges();

    // Starts or stops the timer that refreshes the session shortly before it expires
    // (started at construction when autoRefreshToken is on).
    void startAutoRefresh();
    void stopAutoRefresh();

private:
    struct Private;
    static void forgetSession(Private& state);
    std::shared_ptr<Private> d;
};

}  // namespace tamvelo
