#include "TamveloBrowser/FaviconCache.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>

namespace tamvelo {

namespace {

// Keeps no cookie and sends none.
class NoCookies final : public QNetworkCookieJar {
public:
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

constexpr int fetchTimeoutMs = 15000;

}  // namespace

FaviconCache& FaviconCache::shared() {
    static auto* cache = new FaviconCache;
    return *cache;
}

FaviconCache::FaviconCache() {
    m_network.setCookieJar(new NoCookies);
    m_network.setTransferTimeout(fetchTimeoutMs);
}

std::optional<QImage> FaviconCache::image(const QUrl& url) const {
    const auto found = m_cache.find(url);
    return found == m_cache.end() ? std::nullopt : std::optional<QImage>(found->second);
}

void FaviconCache::store(const QImage& image, const QUrl& url) {
    if (m_cache.size() >= maxEntries) m_cache.erase(m_cache.begin());
    m_cache[url] = image;
    emit imageStored(url);
}

QString FaviconCache::source(const QUrl& url) {
    return QStringLiteral("image://favicon/") + QString::fromLatin1(QUrl::toPercentEncoding(url.toString()));
}

void FaviconCache::load(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (url.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) return;
    if (m_cache.count(url) || m_loading.contains(url)) return;
    m_loading.insert(url);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        m_loading.remove(url);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) return;
        const QByteArray body = reply->readAll();
        if (body.size() > maxBytes) return;
        QImage image;
        if (!image.loadFromData(body)) return;
        store(image, url);
    });
}

QImage FaviconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QUrl url(QUrl::fromPercentEncoding(id.toLatin1()));
    QImage image = FaviconCache::shared().image(url).value_or(QImage());
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size) *size = image.size();
    return image;
}

}  // namespace tamvelo
