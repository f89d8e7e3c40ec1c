#include "TamveloMac/library/deckpage/SlideThumbnailProvider.h"

#include <QBuffer>
#include <QImageReader>
#include <QRunnable>
#include <QThreadPool>

namespace tamvelo {

namespace {

class SlideThumbnailResponse final : public QQuickImageResponse, public QRunnable {
public:
    SlideThumbnailResponse(LocalCacheManager::ThumbnailReader read, QUuid presentationId, qint64 slideNumber, QSize size)
        : m_read(std::move(read)), m_presentationId(presentationId), m_slideNumber(slideNumber), m_size(size) {
        setAutoDelete(false);  // the engine deletes the response
    }

    void run() override {
        const std::optional<QByteArray> bytes = m_read(m_presentationId, m_slideNumber);
        if (bytes) m_image = SlideThumbnailProvider::decode(*bytes, m_size);
        emit finished();
    }

    QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }

private:
    LocalCacheManager::ThumbnailReader m_read;
    QUuid m_presentationId;
    qint64 m_slideNumber;
    QSize m_size;
    QImage m_image;
};

class EmptyResponse final : public QQuickImageResponse {
public:
    EmptyResponse() { QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection); }
    QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage({}); }
};

}  // namespace

SlideThumbnailProvider::SlideThumbnailProvider(LocalCacheManager::ThumbnailReader read) : m_read(std::move(read)) {}

QQuickImageResponse* SlideThumbnailProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
    // A query ("?r=2") only tells the views' caches apart.
    const QStringList parts = id.section(u'?', 0, 0).split(u'/');
    bool numbered = false;
    const qint64 slideNumber = parts.size() == 2 ? parts[1].toLongLong(&numbered) : 0;
    const QUuid presentationId(parts.value(0));
    if (!numbered || presentationId.isNull() || !m_read) return new EmptyResponse;
    auto* response = new SlideThumbnailResponse(m_read, presentationId, slideNumber, requestedSize);
    QThreadPool::globalInstance()->start(response);
    return response;
}

QImage SlideThumbnailProvider::decode(const QByteArray& bytes, const QSize& size) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if ((size.width() > 0 || size.height() > 0) && full.isValid()) {
        // Width or height alone asks for that side; the other follows the picture.
        QSize bound = size;
        if (bound.width() <= 0) bound.setWidth(full.width() * bound.height() / qMax(1, full.height()));
        if (bound.height() <= 0) bound.setHeight(full.height() * bound.width() / qMax(1, full.width()));
        const QSize fitted = full.scaled(bound, Qt::KeepAspectRatio);
        if (fitted.width() < full.width()) reader.setScaledSize(fitted);
    }
    return reader.read();
}

}  // namespace tamvelo
