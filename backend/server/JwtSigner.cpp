#include "JwtSigner.h"

#include <QFile>
#include <QJsonDocument>
#include <QList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <sys/stat.h>

namespace tamvelo::backend {

namespace {

constexpr auto kJwtBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

QByteArray JwtSigner::loadOrCreateSecret(const QString& path) {
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the token secret");
        const QByteArray secret = QByteArray::fromBase64(file.readAll().trimmed());
        if (secret.size() < 32) throw std::runtime_error("the token secret file is damaged");
        return secret;
    }
    QByteArray secret(48, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(secret.data()), int(secret.size())) != 1)
        throw std::runtime_error("no secure random source");
    const mode_t previous = umask(0077);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    umask(previous);
    if (!opened) throw std::runtime_error("cannot create the token secret");
    file.write(secret.toBase64());
    file.close();
    return secret;
}

QByteArray JwtSigner::mac(const QByteArray& data) const {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_secret.constData(), int(m_secret.size()),
         reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), out, &length);
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

QByteArray JwtSigner::sign(const QJsonObject& claims) const {
    static const QByteArray header =
        QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kJwtBase64);
    const QByteArray input = header + '.' + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kJwtBase64);
    return input + '.' + mac(input).toBase64(kJwtBase64);
}

std::optional<QJsonObject> JwtSigner::verify(const QByteArray& token, qint64 now) const {
    std::optional<QJsonObject> claims;
    {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_verified.constFind(token); it != m_verified.constEnd()) claims = *it;
    }
    if (!claims) {
        claims = checkSignature(token);
        if (!claims) return std::nullopt;
        std::lock_guard lock(m_mutex);
        if (m_verified.size() >= kMaxRemembered) m_verified.clear();
        m_verified.insert(token, *claims);
    }
    if (claims->contains(QStringLiteral("exp")) && claims->value(QStringLiteral("exp")).toDouble() <= double(now))
        return std::nullopt;
    return claims;
}

std::optional<QJsonObject> JwtSigner::checkSignature(const QByteArray& token) const {
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) return std::nullopt;
    // One spelling per token: unpadded Base64url whose unused trailing bits are zero, so a
    // token cannot be varied and still pass.
    const auto decode = [](const QByteArray& part) -> std::optional<QByteArray> {
        auto decoded = QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.toBase64(kJwtBase64) != part) return std::nullopt;
        return decoded.decoded;
    };
    const auto decodedSignature = decode(parts[2]);
    if (!decodedSignature) return std::nullopt;
    const QByteArray* signature = &*decodedSignature;
    const QByteArray expected = mac(parts[0] + '.' + parts[1]);
    if (signature->size() != expected.size() ||
        CRYPTO_memcmp(signature->constData(), expected.constData(), size_t(expected.size())) != 0)
        return std::nullopt;
    const auto header = decode(parts[0]);
    const auto payload = decode(parts[1]);
    if (!header || !payload) return std::nullopt;
    if (QJsonDocument::fromJson(*header).object().value(QStringLiteral("alg")).toString() != QStringLiteral("HS256"))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*payload);
    if (!document.isObject()) return std::nullopt;
    return document.object();
}

}  // namespace tamvelo::backend
