#pragma once
// Sign-in and sessions under /auth/v1/: a local sign-in page standing in for the identity
// provider (local accounts with a password chosen at first sign-in; the form carries a token
// tied to a cookie of the page, its Origin is checked and failures back off per e-mail and
// client address, or per device token of an earlier sign-in and client address), the PKCE code
// exchange, rotating refresh tokens whose reuse ends the session
// (unless it follows the rotation within a few seconds; each names its account with the
// gateway's tag, so the gate can queue a refresh as its account's work), the user and sign-out. The client
// libraries' own password routes (sign-up and the password grant) keep the page's password
// rules, back-off and sessions.
#include "GatewayLimits.h"
#include "GatewayRequest.h"

namespace tamvelo::backend {

class PgConnection;
class JwtSigner;
class RateLimiter;
struct GatewayShared;

class AuthHandler {
public:
    static constexpr qint64 kAccessTokenSeconds = 3600;
    static constexpr qint64 kAuthCodeSeconds = 300;
    // How many rotations a just-rotated token may be behind the current one and still get it.
    static constexpr int kMaxReuseSteps = 5;

    static constexpr qint64 kFormSeconds = 900;
    static constexpr auto kFormCookie = "tamvelo_signin";
    // Every sign-in with a password gives its client a device token in this cookie: a later
    // sign-in to the same account that brings it answers only for its own wrong passwords, and
    // runs as that account's work. It names the account by its id and by a keyed hash of its
    // e-mail, which only the gateway can make, so that the gate can compare it with the e-mail
    // a sign-in names, and its holder learns nothing of the e-mail from it.
    static constexpr auto kDeviceCookie = "tamvelo_device";
    static constexpr qint64 kDeviceSeconds = 90 * 86400;
    // A session unused (not refreshed) this long ends; an account keeps its most recently used
    // sessions (AuthLimits::maxSessionsPerUser), and a new one ends the least recently used.
    static constexpr qint64 kSessionIdleSeconds = 90 * 86400;

    AuthHandler(PgConnection& admin, GatewayShared& shared) : m_admin(admin), m_shared(shared) {}

    // segments after "auth/v1".
    HttpReply handle(const GatewayRequest& request, const QStringList& segments);

    // Whether a sign-in may send its code to this address: the application's own scheme, its
    // "com.googleusercontent.apps.<id>:" callback, or a loopback web address.
    static bool isAllowedRedirect(const QString& url);
    // What a device token proves of a password sign-in: its account's id, and the token's own.
    struct DeviceProof {
        QByteArray userId;
        QByteArray tokenId;
    };
    // Whether the request is a password sign-in (the password grant, or the sign-in page's form).
    static bool isPasswordSignIn(const GatewayRequest& request);
    // The proof of a password sign-in whose cookie brings a good device token of the account
    // whose e-mail its body names, or none. From the head and the (small) body alone, so the
    // gate can choose the sign-in's lane by it before a worker takes it.
    static std::optional<DeviceProof> provenDevice(const GatewayRequest& request, const GatewayShared& shared);
    // Whether the request is a token refresh.
    static bool isRefresh(const GatewayRequest& request);
    // The account a refresh's token names with the gateway's tag, or none: from the (small)
    // body alone, so the gate can choose its lane. It proves the client was given a token of
    // that account; whether the token still holds a live session is the handler's to check.
    static std::optional<QByteArray> refreshAccount(const GatewayRequest& request, const GatewayShared& shared);
    // Whether the request spends one of its address's grants (sign-ups and token grants); the
    // gate spends it before a worker takes the request, and gives the 429 when none is left.
    static bool spendsGrant(const GatewayRequest& request);
    static std::optional<HttpReply> spendGrant(const GatewayRequest& request, GatewayShared& shared);

private:
    HttpReply authorizePage(const GatewayRequest& request);
    HttpReply authorizeSubmit(const GatewayRequest& request);
    HttpReply token(const GatewayRequest& request);
    std::optional<HttpReply> checkFormOrigin(const GatewayRequest& request) const;
    // The account for the e-mail when the password is right (or, when `mayCreate`, creates it
    // with that password at its first sign-in).
    std::optional<HttpReply> checkPassword(const GatewayRequest& request, const QString& email, const QString& name,
                                           const QByteArray& password, QByteArray& userId, bool mayCreate = true);
    // The refusal when no new account may be made from the request's address now.
    std::optional<HttpReply> spendSignUp(const GatewayRequest& request);
    // Adds a new device token for the account to a sign-in's answer.
    void giveDeviceToken(HttpReply& reply, const QByteArray& userId, const QString& email) const;
    HttpReply signUp(const GatewayRequest& request);
    HttpReply passwordGrant(const GatewayRequest& request, const QJsonObject& body);
    // A new sign-in session of the user and its token answer, in the caller's transaction.
    HttpReply startSession(const QString& userId);
    // Removes a few ended or long-unused sessions and sign-in codes, and the user's sessions past
    // the most recently used: bounded work at each new session, so that none of them piles up.
    void dropStaleSessions(const QString& userId);
    // Parts of updateUser, inside its transaction: a refusal, or none when changed.
    std::optional<HttpReply> changePassword(const GatewayRequest& request, const QString& password);
    std::optional<HttpReply> changeEmail(const GatewayRequest& request, const QString& email);
    HttpReply exchangeCode(const QJsonObject& body);
    HttpReply refresh(const QJsonObject& body);
    // The 429 answer when `limiter` has no attempt left for `key`.
    static std::optional<HttpReply> overRate(RateLimiter& limiter, const QByteArray& key);
    // The same for the sign-ins, sign-ups and token grants of the request's client address.
    std::optional<HttpReply> overGrants(const GatewayRequest& request);
    HttpReply user(const GatewayRequest& request);
    HttpReply updateUser(const GatewayRequest& request);
    HttpReply logout(const GatewayRequest& request);
    // Stores a refresh token for the session (a new random one when none is given) and gives
    // the whole token answer.
    HttpReply issueSession(const QString& userId, const QString& sessionId, QByteArray refreshToken = {});
    HttpReply sessionAnswer(const QString& userId, const QString& sessionId, const QByteArray& refreshToken);
    // The token that replaces `token` of the user's session when it is rotated.
    QByteArray nextRefreshToken(const QByteArray& token, const QString& userId) const;
    QByteArray userJson(const QString& userId);
    qint64 now() const;

    PgConnection& m_admin;
    GatewayShared& m_shared;
};

}  // namespace tamvelo::backend
