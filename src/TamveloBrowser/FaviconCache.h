#pragma once
// The tabs' page icons, in memory for the life of the process, at most 100. An icon is
// fetched once per address with a network access of its own: no cookies of the application
// or of any page go with it, and a body over the size cap is refused. A failure leaves the
// platform's symbol in place, silently. Main thread.
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QQuickImageProvider>
#include <map>

namespace tamvelo {

class FaviconCache final : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t maxEntries = 100;
    static constexpr qint64 maxBytes = 256 * 1024;

    static FaviconCache& shared();

    std::optional<QImage> image(const QUrl& url) const;
    // Evicts one entry first when the cache is full, even when `url` is already there.
    void store(const QImage& image, const QUrl& url);
    // Starts a fetch unless the icon is cached or already on its way.
    void load(const QUrl& url);
    std::size_t count() const { return m_cache.size(); }
    bool isLoading(const QUrl& url) const { return m_loading.contains(url); }
    // The address the views draw a cached icon from.
    static QString source(const QUrl& url);

signals:
    void imageStored(const QUrl& url);

private:
    FaviconCache();
    std::map<QUrl, QImage> m_cache;
    QSet<QUrl> m_loading;
    QNetworkAccessManager m_network;
};

// "image://favicon/<address>": a cached icon, or nothing.
class FaviconImageProvider final : public QQuickImageProvider {
public:
    FaviconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace tamvelo
