#pragma once
// Sign-in and sessions under /auth/v1/: a local sign-in page standing in for the Google
// account chooser, the PKCE code exchange, rotating refresh tokens, the user and sign-out.
#include "GatewayRequest.h"

#include <functional>

namespace tamvelo::backend {

class JwtSigner;
class PgConnection;

class AuthHandler {
public:
    static constexpr qint64 kAccessTokenSeconds = 3600;
    static constexpr qint64 kAuthCodeSeconds = 300;

    AuthHandler(PgConnection& admin, const JwtSigner& signer, std::function<qint64()> now)
        : m_admin(admin), m_signer(signer), m_now(std::move(now)) {}

    // segments after "auth/v1".
    HttpReply handle(const GatewayRequest& request, const QStringList& segments);

    // Whether a sign-in may send its code to this address: the application's own scheme, its
    // "com.googleusercontent.apps.<id>:" callback, or a loopback web address.
    static bool isAllowedRedirect(const QString& url);

private:
    HttpReply authorizePage(const GatewayRequest& request);
    HttpReply authorizeSubmit(const GatewayRequest& request);
    HttpReply token(const GatewayRequest& request);
    HttpReply exchangeCode(const QJsonObject& body);
    HttpReply refresh(const QJsonObject& body);
    HttpReply user(const GatewayRequest& request);
    HttpReply updateUser(const GatewayRequest& request);
    HttpReply logout(const GatewayRequest& request);
    // A new refresh token for the session and the whole token answer.
    HttpReply issueSession(const QString& userId, const QString& sessionId);
    bool hasLiveSession(const Caller& caller);
    QByteArray userJson(const QString& userId);

    PgConnection& m_admin;
    const JwtSigner& m_signer;
    std::function<qint64()> m_now;
};

}  // namespace tamvelo::backend
