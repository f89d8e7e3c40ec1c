#pragma once
// What all worker threads of the gateway share: the token signer, the clock, the session
// registry, the sign-in throttles and the settings. Every member is safe to use from any thread.
#include "AnswerBudget.h"
#include "AuthHandler.h"
#include "GatewayLimits.h"
#include "JwtSigner.h"
#include "PasswordHasher.h"
#include "RateLimiter.h"
#include "RealtimeProtocol.h"
#include "RestHandler.h"
#include "SessionRegistry.h"
#include "SignInThrottle.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>

namespace tamvelo::backend {

struct GatewayShared {
    GatewayShared(QByteArray secret, std::function<qint64()> nowSeconds, const GatewayLimits& gatewayLimits = {})
        : limits(gatewayLimits),
          signer(secret),
          now(std::move(nowSeconds)),
          nowMs([n = now] { return n() * 1000; }),
          sessions(nowMs),
          signInThrottle(nowMs, limits.auth.freeWrongPasswords),
          broadcastLimiter(nowMs, limits.realtime.httpBroadcastsPerSecond, limits.realtime.httpBroadcastBurst),
          grantLimiter(nowMs, limits.auth.addressGrantsPerSecond, limits.auth.addressGrantBurst),
          wrongPasswords(nowMs, limits.auth.wrongPasswordsPerSecond, limits.auth.wrongPasswordBurst),
          refreshLimiter(nowMs, limits.auth.sessionRefreshesPerSecond, limits.auth.sessionRefreshBurst),
          provenSignIns(nowMs, limits.auth.provenSignInsPerSecond, limits.auth.provenSignInBurst),
          signUpLimiter(nowMs, limits.auth.signUpsPerSecond, limits.auth.signUpBurst),
          addressSignUpLimiter(nowMs, limits.auth.addressSignUpsPerSecond, limits.auth.addressSignUpBurst),
          recentSignUps(nowMs, 1.0 / limits.auth.newcomerSeconds, 1),
          signUpReserve(limits.auth.signUpBurst / std::max(1, limits.auth.newcomerSignUpDivisor)),
          refreshKey(QMessageAuthenticationCode::hash("refresh-token-rotation", secret, QCryptographicHash::Sha256)),
          deviceKey(QMessageAuthenticationCode::hash("device-token-account", secret, QCryptographicHash::Sha256)),
          refreshAccountKey(QMessageAuthenticationCode::hash("refresh-token-account", secret, QCryptographicHash::Sha256)),
          unknownAccountHash(PasswordHasher::hash(QByteArray::number(QRandomGenerator::system()->generate64()))) {}

    const GatewayLimits limits;
    JwtSigner signer;
    std::function<qint64()> now;    // seconds
    std::function<qint64()> nowMs;  // the same clock in milliseconds
    SessionRegistry sessions;
    // Wrong passwords of one e-mail, or of one device token, from one client address.
    SignInThrottle signInThrottle;
    // Broadcasts sent over HTTP, per user (or client address): as many as a socket may send.
    RateLimiter broadcastLimiter;
    RateLimiter grantLimiter;  // per client address
    // Wrong passwords per client address ("address:") and per account ("account:"), of
    // clients without a device token for the account.
    RateLimiter wrongPasswords;
    RateLimiter refreshLimiter;  // per sign-in session
    // Per account: the sign-ins its device token proves that run in its own lane.
    RateLimiter provenSignIns;
    RateLimiter signUpLimiter;  // one key: all sign-ups
    RateLimiter addressSignUpLimiter;  // per client address
    // Per client address: empty while the address made an account within the last minute.
    RateLimiter recentSignUps;
    // What sign-ups from such addresses leave of the budget over all clients, for the others.
    double signUpReserve;
    // Each rotated refresh token is derived from the one it replaces with this key, so the
    // holder of a just-rotated token can be given the current one without storing it.
    QByteArray refreshKey;
    // A device token names its account's e-mail by its hash under this key.
    QByteArray deviceKey;
    // A refresh token names its account with a tag under this key, so the gate can tell whose
    // it is without the database.
    QByteArray refreshAccountKey;
    // A password tried for an e-mail without an account is checked against this hash of the
    // same cost, so that the answer takes as long as for an account's wrong password.
    const QByteArray unknownAccountHash;
    // The origins of pages this gateway serves ("http://127.0.0.1:54321"); set before listening.
    QByteArrayList publicOrigins;
    QString adminConnection;
    QString requestConnection;
    QString objectDirectory;
    std::unique_ptr<AnswerBudget> answers;  // set once, before serving
    // Hands a broadcast sent over HTTP to the realtime hub (set once, before serving).
    std::function<void(const RealtimeInbound& message, bool isPrivate, const QString& senderUserId)> broadcast;
};

}  // namespace tamvelo::backend
