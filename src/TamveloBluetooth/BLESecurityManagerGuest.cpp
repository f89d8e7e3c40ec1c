// The guest half of BLESecurityManager: pairing codes, the guest's code-keyed proof, and the
// one-time QR nonces that let an owner skip the code.
#include "Platform/Crypto.h"
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLESecurityError.h"
#include "TamveloBluetooth/BLESecurityManager.h"
#include "TamveloBluetooth/BLESessionCrypto.h"

namespace tamvelo {

std::optional<QString> BLESecurityManager::pairingCodeFromDraw(std::uint32_t value) {
    if (value >= pairingCodeDrawLimit) return std::nullopt;
    return QStringLiteral("%1").arg(value % 1000000u, 6, 10, QLatin1Char('0'));
}

QString BLESecurityManager::generatePairingCode() {
    for (;;) {
        QByteArray bytes;
        try {
            bytes = drawRandom(4);
        } catch (const CryptoError&) {
            m_logger.error(u"SecRandomCopyBytes failed for pairing code generation");
            throw BLESecurityError();
        }
        const std::uint32_t value = (std::uint32_t(std::uint8_t(bytes[0])) << 24) |
                                    (std::uint32_t(std::uint8_t(bytes[1])) << 16) |
                                    (std::uint32_t(std::uint8_t(bytes[2])) << 8) | std::uint32_t(std::uint8_t(bytes[3]));
        if (auto code = pairingCodeFromDraw(value)) {
            m_pairingCode = *code;
            m_logger.debug(u"Generated pairing code");
            return *code;
        }
    }
}

QByteArray BLESecurityManager::guestChallengeProof(QByteArrayView challenge, const QString& code) {
    return Crypto::hmacSha256(BLESessionCrypto::guestKey(code), challenge);
}

bool BLESecurityManager::verifyGuestChallengeProof(QByteArrayView signature, const QDateTime& now) {
    if (!validateActiveChallenge(now)) return false;
    if (!m_currentChallenge || !m_pairingCode) return false;
    if (signature.size() != signatureLength) return false;
    if (!Crypto::constantTimeEquals(signature, guestChallengeProof(*m_currentChallenge, *m_pairingCode))) {
        m_logger.error(u"Invalid guest challenge proof");
        return false;
    }
    const QString token = generateSessionToken();  // a failure reaches the caller; nothing changed
    establishSession(token, now);
    m_logger.info(u"Guest authenticated via pairing-code challenge proof");
    return true;
}

QString BLESecurityManager::generateNonce(const QDateTime& now) {
    QByteArray bytes;
    try {
        bytes = drawRandom(qrNonceByteCount);
    } catch (const CryptoError&) {
        m_logger.error(u"SecRandomCopyBytes failed for nonce generation");
        throw BLESecurityError();
    }
    const QString nonce =
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    m_currentNonce = nonce;
    m_nonceTimestamp = now;
    m_logger.debug(u"Generated pairing nonce (expires in %lds)", std::int64_t(qrNonceValidityWindow));
    return nonce;
}

bool BLESecurityManager::verifyNonce(const QString& nonce, const QDateTime& now) {
    if (!m_currentNonce || !m_nonceTimestamp) {
        m_logger.error(u"No active nonce to verify");
        return false;
    }
    if (!isWithin(*m_nonceTimestamp, now, qrNonceValidityWindow)) {
        m_logger.error(u"Nonce expired");
        m_currentNonce.reset();
        m_nonceTimestamp.reset();
        return false;
    }
    if (!Crypto::constantTimeEquals(nonce.toUtf8(), m_currentNonce->toUtf8())) {
        m_logger.error(u"Invalid nonce, possible replay or stale QR code");
        return false;
    }
    m_logger.info(u"Nonce verified, QR scan confirmed, skipping pairing code");
    m_currentNonce.reset();
    m_nonceTimestamp.reset();
    return true;
}

}  // namespace tamvelo
