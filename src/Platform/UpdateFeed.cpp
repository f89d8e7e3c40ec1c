#include "Platform/UpdateFeed.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

#include <openssl/evp.h>

#include <memory>

namespace tamvelo::UpdateFeed {

namespace {

QByteArray strictBase64(const QJsonValue& value) {
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

}  // namespace

QByteArray publicKeyFromBase64(const QString& text) {
    const QByteArray key = strictBase64(text);
    return key.size() == PublicKeySize ? key : QByteArray();
}

bool verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature) {
    if (publicKey.size() != PublicKeySize || signature.size() != 64) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    PublicKeySize),
        EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !context) return false;
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<UpdateItem> parse(QByteArrayView document, QByteArrayView publicKey, const QUrl& feedUrl) {
    if (document.size() > MaxFeedSize) return std::nullopt;
    const QJsonObject outer = QJsonDocument::fromJson(document.toByteArray()).object();
    const QByteArray inner = strictBase64(outer.value(QStringLiteral("feed")));
    if (inner.isEmpty() || !verify(publicKey, inner, strictBase64(outer.value(QStringLiteral("signature")))))
        return std::nullopt;
    const QJsonObject fields = QJsonDocument::fromJson(inner).object();
    UpdateItem item;
    item.version = fields.value(QStringLiteral("version")).toString();
    item.build = fields.value(QStringLiteral("build")).toString();
    item.notes = fields.value(QStringLiteral("notes")).toString();
    item.critical = fields.value(QStringLiteral("critical")).toBool();
    const QDateTime published = QDateTime::fromString(fields.value(QStringLiteral("published")).toString(), Qt::ISODate);
    if (published.isValid()) item.published = published;
    item.url = feedUrl.resolved(QUrl(fields.value(QStringLiteral("url")).toString()));
    item.archiveSignature = strictBase64(fields.value(QStringLiteral("signature")));
    item.minimumSystemVersion = fields.value(QStringLiteral("minimumSystemVersion")).toString();
    for (const QJsonValue& architecture : fields.value(QStringLiteral("architectures")).toArray())
        item.architectures << architecture.toString();
    const bool badMinimum = !item.minimumSystemVersion.isEmpty() && QVersionNumber::fromString(item.minimumSystemVersion).isNull();
    if (QVersionNumber::fromString(item.version).isNull() || badMinimum || !isAllowedAddress(item.url) ||
        item.archiveSignature.size() != 64)
        return std::nullopt;
    return item;
}

bool isAllowedAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

bool isNewer(const QString& candidate, const QString& installed) {
    return QVersionNumber::compare(QVersionNumber::fromString(candidate), QVersionNumber::fromString(installed)) > 0;
}

}  // namespace tamvelo::UpdateFeed
