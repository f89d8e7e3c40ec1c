#pragma once
// The handshake messages on the auth characteristic, in wire order: authRequest (controller),
// challenge (Mac), challengeResponse (controller), authResult (Mac). JSON through the
// platform-default coder: {"authRequest":{"_0":{...}}}, bytes as Base64, dates as seconds
// since 2001, absent optionals left out. Only JSON types are checked here; lengths, versions
// and proofs are the roles' checks.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "Platform/JSONFields.h"

namespace tamvelo {

enum class BLEAuthFailureReason {
    serverNotConfigured,
    secureSetupFailed,
    temporarilyBlocked,
    authenticationFailed,
    rejectedByUser,
    connectionLimitReached,
    accessRestricted,
    accessNotAllowed,
    accountMismatch,
    authTimedOut,
};

TAMVELO_JSON_RAW_ENUM(BLEAuthFailureReason, (serverNotConfigured, "serverNotConfigured"),
                      (secureSetupFailed, "secureSetupFailed"), (temporarilyBlocked, "temporarilyBlocked"),
                      (authenticationFailed, "authenticationFailed"), (rejectedByUser, "rejectedByUser"),
                      (connectionLimitReached, "connectionLimitReached"), (accessRestricted, "accessRestricted"),
                      (accessNotAllowed, "accessNotAllowed"), (accountMismatch, "accountMismatch"),
                      (authTimedOut, "authTimedOut"))

struct BLEAuthMessage {
    struct AuthRequest {
        std::optional<std::int64_t> protocolVersion;
        QString userIdHash;
        QString deviceName;
        QString appVersion;
        QDateTime timestamp;
        std::optional<QString> nonce;           // the QR nonce, when the controller scanned one
        std::optional<QString> connectionType;  // "guest" asks for a guest handshake
        std::optional<bool> accountSecretAvailable;
        std::optional<QByteArray> clientNonce;  // 32 bytes, input of the channel key
        TAMVELO_JSON_FIELDS(AuthRequest, protocolVersion, userIdHash, deviceName, appVersion, timestamp, nonce,
                            connectionType, accountSecretAvailable, clientNonce)
    };

    struct ChallengeMessage {
        std::optional<std::int64_t> protocolVersion;
        QByteArray challenge;
        std::optional<QString> pairingCode;
        QString macDeviceName;
        std::optional<bool> accountSecretAccepted;
        // Where every subscriber hears the reply: clientNonceHash() of the request's nonce, so
        // that a controller drops a reply meant for another. The nonce itself stays off the
        // air (with it, a listener could test guess codes against the sealed token). Older
        // readers ignore the key.
        std::optional<QByteArray> clientNonceHash;
        TAMVELO_JSON_FIELDS(ChallengeMessage, protocolVersion, challenge, pairingCode, macDeviceName,
                            accountSecretAccepted, clientNonceHash)
    };

    struct ChallengeResponse {
        QByteArray signature;
        bool pairingCodeConfirmed = false;
        TAMVELO_JSON_FIELDS(ChallengeResponse, signature, pairingCodeConfirmed)
    };

    struct AuthResult {
        bool success = false;
        std::optional<QString> errorMessage;
        std::optional<QDateTime> expiresAt;
        std::optional<QByteArray> serverProof;
        std::optional<QByteArray> encryptedSessionToken;  // the JSON bytes of the first sealed envelope
        std::optional<BLEAuthFailureReason> failureReason;
        std::optional<std::int64_t> retryAfterSeconds;
        std::optional<std::int64_t> attemptsRemaining;
        std::optional<QByteArray> clientNonceHash;  // as in ChallengeMessage
        TAMVELO_JSON_FIELDS(AuthResult, success, errorMessage, expiresAt, serverProof, encryptedSessionToken,
                            failureReason, retryAfterSeconds, attemptsRemaining, clientNonceHash)
    };

    struct authRequest {
        AuthRequest payload;
        TAMVELO_JSON_KEYED_CASE(authRequest, "authRequest", (payload, "_0"))
    };
    struct challenge {
        ChallengeMessage payload;
        TAMVELO_JSON_KEYED_CASE(challenge, "challenge", (payload, "_0"))
    };
    struct challengeResponse {
        ChallengeResponse payload;
        TAMVELO_JSON_KEYED_CASE(challengeResponse, "challengeResponse", (payload, "_0"))
    };
    struct authResult {
        AuthResult payload;
        TAMVELO_JSON_KEYED_CASE(authResult, "authResult", (payload, "_0"))
    };

    std::variant<authRequest, challenge, challengeResponse, authResult> value;
    TAMVELO_JSON_TAGGED_UNION(BLEAuthMessage)

    static constexpr std::int64_t protocolVersion1 = 1;
    // SHA-256 of a request's client nonce: what binds a reply to its request.
    static QByteArray clientNonceHash(const QByteArray& clientNonce);

    // UTF-8 JSON bytes.
    QByteArray encode() const;
    // Throws json::DecodingError for anything that is not one well-formed message, including
    // input longer than one reassembled message can be.
    static BLEAuthMessage decode(QByteArrayView bytes);

    // The payload when the message is of that case, else nothing.
    template <typename Case>
    const auto* as() const {
        const Case* c = std::get_if<Case>(&value);
        return c ? &c->payload : nullptr;
    }
};

}  // namespace tamvelo
