#include "TamveloBluetooth/BLESecurityManager.h"

#include "Platform/Crypto.h"
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLESecurityError.h"
#include "TamveloCore/BluetoothText.h"

namespace tamvelo {

namespace {
constexpr char userLabel[] = "tamvelo-ble-owner-key";
constexpr char saltLabel[] = "tamvelo-ble-salt";
constexpr char infoLabel[] = "tamvelo-ble-info";
static_assert(sizeof(userLabel) - 1 == 21);
static_assert(sizeof(saltLabel) - 1 == 16);
static_assert(sizeof(infoLabel) - 1 == 16);
}  // namespace

QString BLESecurityError::localizedDescription() const {
    return bluetoothLocalizedText(u"error.security.randomFailed");
}

QByteArrayView BLESecurityManager::ownerKeyUserLabel() { return QByteArrayView(userLabel, 21); }
QByteArrayView BLESecurityManager::ownerKeySaltLabel() { return QByteArrayView(saltLabel, 16); }
QByteArrayView BLESecurityManager::ownerKeyInfoLabel() { return QByteArrayView(infoLabel, 16); }

BLESecurityManager::BLESecurityManager() : BLESecurityManager(RandomSource{}) {}

BLESecurityManager::BLESecurityManager(RandomSource random) : m_random(std::move(random)) {}

QByteArray BLESecurityManager::drawRandom(qsizetype count) const {
    QByteArray bytes = m_random ? m_random(count) : Crypto::randomBytes(count);
    if (bytes.size() != count) throw CryptoError(CryptoError::Kind::RandomUnavailable);
    return bytes;
}

bool BLESecurityManager::isWithin(const QDateTime& stored, const QDateTime& now, double window) const {
    // msecsTo() answers 0 when either date is invalid, which would keep a window open forever.
    if (!stored.isValid() || !now.isValid()) return false;
    const qint64 ageMs = stored.msecsTo(now);
    return ageMs >= 0 && double(ageMs) < window * 1000.0;
}

void BLESecurityManager::setAccountKey(const std::optional<QByteArray>& key) {
    if (!key) {
        m_accountKey.reset();
        m_logger.error(u"No per-account BLE secret provisioned; owner authentication unavailable");
    } else if (key->size() != accountKeyLength) {
        m_accountKey.reset();
        m_logger.error(u"Rejected per-account BLE secret with invalid length");
    } else {
        m_accountKey = key;
        m_logger.info(u"Per-account BLE secret provisioned; owner channel keyed on server secret");
    }
}

SymmetricKey BLESecurityManager::deriveOwnerKey(const QString& userId, QByteArrayView secret) {
    QByteArray material = userId.toUtf8();
    material.append(ownerKeyUserLabel()).append(secret);
    QByteArray salt = ownerKeySaltLabel().toByteArray();
    salt.append(secret);
    SymmetricKey key = Crypto::hkdfSha256(SymmetricKey(material), salt, ownerKeyInfoLabel(), 32);
    material.fill('\0');
    salt.fill('\0');
    return key;
}

QByteArray BLESecurityManager::generateChallenge(const QDateTime& now) {
    QByteArray challenge;
    try {
        challenge = drawRandom(challengeLength);
    } catch (const CryptoError&) {
        m_logger.error(u"SecRandomCopyBytes failed for challenge generation");
        throw BLESecurityError();
    }
    m_currentChallenge = challenge;
    m_challengeTimestamp = now;
    m_logger.debug(u"Generated authentication challenge");
    return challenge;
}

bool BLESecurityManager::validateActiveChallenge(const QDateTime& now) {
    if (!m_currentChallenge || !m_challengeTimestamp) {
        m_logger.error(u"No active challenge to verify");
        return false;
    }
    if (isWithin(*m_challengeTimestamp, now, challengeValidityWindow)) return true;
    m_logger.error(u"Challenge expired");
    m_currentChallenge.reset();
    m_challengeTimestamp.reset();
    return false;
}

std::optional<QByteArray> BLESecurityManager::signChallenge(QByteArrayView challenge, const QString& userId,
                                                            const std::optional<QByteArray>& secret) const {
    if (!secret) {
        m_logger.error(u"Cannot sign challenge without the per-account BLE secret");
        return std::nullopt;
    }
    QByteArray proof = Crypto::hmacSha256(deriveOwnerKey(userId, *secret), challenge);
    m_logger.debug(u"Signed authentication challenge");
    return proof;
}

bool BLESecurityManager::verifyChallengeResponse(QByteArrayView signature, const QString& userId,
                                                 const QDateTime& now) {
    if (!m_currentChallenge) {
        m_logger.error(u"No active challenge to verify");
        return false;
    }
    if (!validateActiveChallenge(now)) return false;
    if (!m_accountKey) {
        m_logger.error(u"Cannot verify owner challenge without the per-account BLE secret");
        return false;
    }
    const QByteArray expected = Crypto::hmacSha256(deriveOwnerKey(userId, *m_accountKey), *m_currentChallenge);
    if (!Crypto::constantTimeEquals(signature, expected)) {
        m_logger.error(u"Challenge verification failed - possible unauthorized connection attempt");
        return false;
    }
    m_logger.info(u"Challenge verification successful");
    QString token;
    try {
        token = generateSessionToken();
    } catch (const BLESecurityError&) {
        m_logger.error(u"Failed to generate session token after successful challenge");
        return false;
    }
    establishSession(token, now);
    return true;
}

void BLESecurityManager::establishSession(const QString& token, const QDateTime& now) {
    m_sessionToken = token;
    m_isAuthenticated = true;
    m_sessionCreatedAt = now;
    m_establishedChallenge = m_currentChallenge;
    m_currentChallenge.reset();
    m_challengeTimestamp.reset();
}

QString BLESecurityManager::generateSessionToken() const {
    try {
        return QString::fromLatin1(drawRandom(sessionTokenByteCount).toBase64());
    } catch (const CryptoError&) {
        m_logger.error(u"SecRandomCopyBytes failed for session token generation");
        throw BLESecurityError();
    }
}

bool BLESecurityManager::validateSessionToken(const QString& token, const QDateTime& now) {
    if (!m_isAuthenticated || token.isEmpty() || !m_sessionToken) return false;
    if (!Crypto::constantTimeEquals(token.toUtf8(), m_sessionToken->toUtf8())) return false;
    if (!m_sessionCreatedAt) return false;
    if (isWithin(*m_sessionCreatedAt, now, sessionExpiry)) return true;
    m_logger.error(u"Session token expired");
    reset();
    return false;
}

void BLESecurityManager::clearSession() {
    m_isAuthenticated = false;
    m_sessionToken.reset();
    m_sessionCreatedAt.reset();
    m_pairingCode.reset();
    m_establishedChallenge.reset();
    m_currentChallenge.reset();
    m_challengeTimestamp.reset();
}

void BLESecurityManager::reset() {
    clearSession();
    m_currentNonce.reset();
    m_nonceTimestamp.reset();
    m_logger.debug(u"Security state reset");
}

void BLESecurityManager::resetForNewConnection() {
    clearSession();
    m_logger.debug(u"Auth state reset for new connection (nonce preserved)");
}

QString BLESecurityManager::accountHash(const QString& userId) {
    return QString::fromLatin1(Crypto::sha256(userId.toUtf8()).first(3).toHex());
}

QByteArray BLESecurityManager::generateClientNonce() const {
    try {
        return drawRandom(clientNonceLength);
    } catch (const CryptoError&) {
        throw BLESecurityError();
    }
}

}  // namespace tamvelo
