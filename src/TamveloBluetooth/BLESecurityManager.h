#pragma once
// The authentication state of one Bluetooth connection and the cryptography of the handshake:
// challenges, the owner key and proof, session tokens, the account hash, and (the guest half,
// in BLESecurityManagerGuest.cpp) pairing codes, guest proofs and QR nonces. The Mac keeps one
// per connected controller (and one per QR code it shows), the controller one per connection.
// Every time check takes `now` from the caller and accepts only 0 <= now - stored < limit.
// Confined to one thread. Secrets, codes, nonces and tokens never reach the log.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "Platform/Log.h"

namespace tamvelo {

class SymmetricKey;

class BLESecurityManager {
public:
    // Secure random bytes; throws on failure. Replaceable so tests can feed given bytes.
    using RandomSource = std::function<QByteArray(qsizetype)>;

    static constexpr qsizetype challengeLength = 32;
    static constexpr qsizetype accountKeyLength = 32;
    static constexpr qsizetype clientNonceLength = 32;
    static constexpr qsizetype signatureLength = 32;
    static constexpr qsizetype sessionTokenByteCount = 16;
    static constexpr qsizetype qrNonceByteCount = 16;
    // The largest multiple of 1,000,000 that fits in 32 bits: draws at or above it are redrawn.
    static constexpr std::uint32_t pairingCodeDrawLimit = 4294000000u;

    // Labels of the owner key derivation (21, 16 and 16 ASCII bytes), the same on both ends.
    static QByteArrayView ownerKeyUserLabel();
    static QByteArrayView ownerKeySaltLabel();
    static QByteArrayView ownerKeyInfoLabel();

    BLESecurityManager();
    explicit BLESecurityManager(RandomSource random);

    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<QString>& sessionToken() const { return m_sessionToken; }
    const std::optional<QString>& pairingCode() const { return m_pairingCode; }
    const std::optional<QByteArray>& accountKey() const { return m_accountKey; }
    const std::optional<QByteArray>& currentChallenge() const { return m_currentChallenge; }
    const std::optional<QDateTime>& challengeTimestamp() const { return m_challengeTimestamp; }
    const std::optional<QDateTime>& sessionCreatedAt() const { return m_sessionCreatedAt; }
    const std::optional<QString>& currentNonce() const { return m_currentNonce; }
    const std::optional<QDateTime>& nonceTimestamp() const { return m_nonceTimestamp; }
    const std::optional<QByteArray>& establishedChallenge() const { return m_establishedChallenge; }

    double challengeValidityWindow = 30.0;
    double qrNonceValidityWindow = 90.0;
    double sessionExpiry = 14400.0;

    // Keeps a key of exactly 32 bytes; anything else clears the stored key.
    void setAccountKey(const std::optional<QByteArray>& key);
    static SymmetricKey deriveOwnerKey(const QString& userId, QByteArrayView secret);

    // Owner half.
    QByteArray generateChallenge(const QDateTime& now);  // throws BLESecurityError
    std::optional<QByteArray> signChallenge(QByteArrayView challenge, const QString& userId,
                                            const std::optional<QByteArray>& secret) const;
    bool verifyChallengeResponse(QByteArrayView signature, const QString& userId, const QDateTime& now);
    bool validateActiveChallenge(const QDateTime& now);
    QString generateSessionToken() const;  // throws BLESecurityError
    bool validateSessionToken(const QString& token, const QDateTime& now);
    void reset();
    void resetForNewConnection();
    static QString accountHash(const QString& userId);
    QByteArray generateClientNonce() const;  // throws BLESecurityError

    // Guest half.
    QString generatePairingCode();  // throws BLESecurityError
    // The six-digit code of one 32-bit draw, or nothing when the draw must be redrawn.
    static std::optional<QString> pairingCodeFromDraw(std::uint32_t value);
    bool verifyGuestChallengeProof(QByteArrayView signature, const QDateTime& now);  // throws BLESecurityError
    static QByteArray guestChallengeProof(QByteArrayView challenge, const QString& code);
    QString generateNonce(const QDateTime& now);  // throws BLESecurityError
    bool verifyNonce(const QString& nonce, const QDateTime& now);

private:
    bool isWithin(const QDateTime& stored, const QDateTime& now, double window) const;
    QByteArray drawRandom(qsizetype count) const;  // throws CryptoError on failure
    void establishSession(const QString& token, const QDateTime& now);
    void clearSession();

    RandomSource m_random;
    bool m_isAuthenticated = false;
    std::optional<QString> m_sessionToken;
    std::optional<QString> m_pairingCode;
    std::optional<QByteArray> m_accountKey;
    Logger m_logger{QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("Security")};
    std::optional<QByteArray> m_currentChallenge;
    std::optional<QDateTime> m_challengeTimestamp;
    std::optional<QDateTime> m_sessionCreatedAt;
    std::optional<QString> m_currentNonce;
    std::optional<QDateTime> m_nonceTimestamp;
    std::optional<QByteArray> m_establishedChallenge;
};

}  // namespace tamvelo
