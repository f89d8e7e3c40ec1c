#include "TamveloMac/library/deckpage/SlideThumbnailProvider.h"

#include "Platform/BackgroundWork.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvelo {

namespace {

// The engine deletes a response on its own thread as soon as it says it is finished, so the
// response must say so on that thread: said from the worker, the deletion could meet the worker
// still inside the signal. The read owns what it needs, and the watcher, which goes with the
// response, brings its picture back.
class SlideThumbnailResponse final : public QQuickImageResponse {
public:
    explicit SlideThumbnailResponse(const QFuture<QImage>& decoding) {
        QObject::connect(&m_watcher, &QFutureWatcher<QImage>::finished, this, [this] {
            m_image = m_watcher.result();
            emit finished();
        });
        m_watcher.setFuture(decoding);
    }

    QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }

private:
    QFutureWatcher<QImage> m_watcher;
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
    return new SlideThumbnailResponse(QtConcurrent::run(&BackgroundWork::shared().pool(), [read = m_read, presentationId, slideNumber, requestedSize] {
        const std::optional<QByteArray> bytes = read(presentationId, slideNumber);
        return bytes ? decode(*bytes, requestedSize) : QImage();
    }));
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
