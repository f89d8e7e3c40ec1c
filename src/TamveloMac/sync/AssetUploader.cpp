#include "TamveloMac/sync/AssetUploader.h"

#include "BackendClient/BackendClient.h"
#include "Platform/BackgroundWork.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/StorageURLBuilder.h"
#include "TamveloMac/sync/LocalCacheManager.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent>

namespace tamvelo {

namespace {

// The pause between two slides' uploads; cut short, it ends as it would have.
QCoro::Task<> pauseBetweenSlides(Clock* clock, CancellationToken token) {
    try {
        co_await clock->sleep(AssetUploader::kSlidePause, token);
    } catch (const std::exception&) {
    }
}

const Logger& uploaderLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("AssetUploader"));
    return logger;
}

bool isJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8\xFF"); }

std::optional<QByteArray> encodeJpeg(const QImage& image, double quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(qBound(0.0, quality, 1.0) * 100.0 + 0.5));
    if (!writer.write(image)) return std::nullopt;
    return out;
}

QString listText(const std::vector<qint64>& numbers) {
    QStringList parts;
    for (qint64 number : numbers) parts << QString::number(number);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

}  // namespace

AssetUploader::AssetUploader(BackendClient& client, QObject* parent) : AssetUploader(client, Clock::shared(), parent) {}

AssetUploader::AssetUploader(BackendClient& client, Clock& clock, QObject* parent)
    : QObject(parent), m_client(&client), m_clock(&clock) {}

void AssetUploader::setUploading(bool value) {
    if (m_isUploading == value) return;
    m_isUploading = value;
    emit isUploadingChanged();
}

void AssetUploader::setProgress(double value) {
    m_progress = value;
    emit progressChanged();
}

void AssetUploader::setMessage(const QString& value) {
    m_currentMessage = value;
    emit currentMessageChanged();
}

QString AssetUploader::contentType(const QString& fileExtension) {
    static const std::map<QString, QString> types{
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("pptx"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation")},
        {QStringLiteral("ppt"), QStringLiteral("application/vnd.ms-powerpoint")},
        {QStringLiteral("key"), QStringLiteral("application/x-iwork-keynote-sffkey")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("heic"), QStringLiteral("image/heic")},
    };
    const auto found = types.find(fileExtension.toLower());
    return found == types.end() ? QStringLiteral("application/octet-stream") : found->second;
}

std::optional<QByteArray> AssetUploader::jpegData(const QByteArray& image, double quality) {
    if (isJpeg(image)) return image;
    QImage decoded;
    if (!decoded.loadFromData(image)) return std::nullopt;
    return encodeJpeg(decoded, quality);
}

std::optional<QByteArray> AssetUploader::makeThumbnail(const std::optional<QByteArray>& image, double maxWidth,
                                                       double maxHeight) {
    if (!image) return std::nullopt;
    QBuffer buffer;
    buffer.setData(*image);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    const double scale = std::min(maxWidth / size.width(), maxHeight / size.height());
    const QSize target(std::max(1, int(std::lround(size.width() * scale))),
                       std::max(1, int(std::lround(size.height() * scale))));
    // Shrinking is left to the decoder, which reads a JPEG at a fraction of its size.
    if (scale < 1.0) reader.setScaledSize(target);
    QImage decoded = reader.read();
    if (decoded.isNull()) return std::nullopt;
    if (decoded.size() != target)
        decoded = decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return encodeJpeg(decoded, 0.8);
}

QCoro::Task<QByteArray> AssetUploader::readFileData(QString path) {
    // Errors come back as values: an exception thrown on the pool would arrive as an
    // unhandled-exception wrapper. They are worded here, on the calling thread, in the
    // program's language: the file system's own texts are in English only.
    enum class Failure { None, Missing, Denied, TooLarge, Unreadable };
    QFuture<std::pair<QByteArray, Failure>> reading = QtConcurrent::run(&BackgroundWork::shared().pool(), [path]() -> std::pair<QByteArray, Failure> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (!file.exists()) return {{}, Failure::Missing};
            return {{}, file.error() == QFileDevice::PermissionsError ? Failure::Denied : Failure::Unreadable};
        }
        if (file.size() > kMaxSourceBytes) return {{}, Failure::TooLarge};
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return {{}, Failure::Unreadable};
        return {std::move(bytes), Failure::None};
    });
    auto [bytes, failure] = co_await reading;
    switch (failure) {
    case Failure::None: break;
    case Failure::Missing: throw LocalCacheError(L10n::localized(QStringLiteral("error.import.fileNotFound")));
    case Failure::Denied: throw LocalCacheError(L10n::Import::errorAccessDenied());
    case Failure::TooLarge: throw LocalCacheError(L10n::Import::errorTooLarge());
    case Failure::Unreadable: throw LocalCacheError(L10n::Import::errorUnreadable());
    }
    co_return bytes;
}

QCoro::Task<> AssetUploader::upload(QString bucket, QString path, QByteArray data, QString type,
                                    CancellationToken token) {
    FileOptions options;
    options.cacheControl = QStringLiteral("3600");
    options.contentType = type;
    options.upsert = true;
    co_await m_client->storage().from(bucket).upload(path, std::move(data), options, token);
}

QCoro::Task<QString> AssetUploader::uploadSource(QUrl location, QUuid userId, QUuid presentationId,
                                                 CancellationToken token) {
    token.throwIfCancelled();
    const QString extension = QFileInfo(location.path()).suffix().toLower();
    const QString path = StorageURLBuilder::sourcePath(userId, presentationId, extension);
    setUploading(true);
    setMessage(L10n::Sync::uploading());
    setProgress(0.0);
    // Once the uploader has gone, CancellationError goes on up and nothing of it is touched;
    // any other outcome is the uploader's to show.
    TaskOutcome<QByteArray> read = co_await m_lifetime.attempt(readFileData(location.toLocalFile()));
    std::exception_ptr failure = read.failure;
    if (!failure && token.isCancelled()) failure = std::make_exception_ptr(CancellationError());
    if (!failure) {
        setProgress(0.1);
        const QString bucket(Bucket::presentationSources);
        const QString type = contentType(extension);
        const TaskOutcome<void> sent = co_await m_lifetime.attempt(upload(bucket, path, std::move(*read.value), type, token));
        failure = sent.failure;
    }
    if (failure) {
        setUploading(false);
        setMessage(QString());
        try {
            std::rethrow_exception(failure);
        } catch (const CancellationError&) {
            throw;
        } catch (const Error& error) {
            const QString description = error.localizedDescription();
            m_lastError = description;
            emit lastErrorChanged();
            uploaderLog().error(u"Source upload failed: %@", description);
            throw RepositoryError::uploadFailed(description);
        }
    }
    setProgress(1.0);
    setUploading(false);
    setMessage(QString());
    uploaderLog().info(u"Uploaded source: %s", path);
    co_return path;
}

QCoro::Task<std::optional<QString>> AssetUploader::uploadSlideImage(const TamveloSlide& slide, QUuid userId,
                                                                     QUuid presentationId, CancellationToken token) {
    if (!slide.imageData) co_return std::nullopt;
    const QString path = StorageURLBuilder::slidePath(userId, presentationId, int(slide.number), SlideImageExtension::jpg);
    std::optional<QByteArray> jpeg = jpegData(*slide.imageData, 0.85);
    if (!jpeg) co_return std::nullopt;
    QCoro::Task<> sending =
        upload(QString(Bucket::presentationAssets), path, std::move(*jpeg), QStringLiteral("image/jpeg"), token);
    try {
        co_await std::move(sending);
    } catch (const CancellationError&) {
        throw;
    } catch (const Error& error) {
        uploaderLog().error(u"Failed to upload slide %ld: %@", slide.number, error.localizedDescription());
        co_return std::nullopt;
    }
    co_return path;
}

QCoro::Task<std::optional<QString>> AssetUploader::uploadThumbnail(const TamveloSlide& slide, QUuid userId,
                                                                    QUuid presentationId, CancellationToken token) {
    const std::optional<QByteArray> source =
        slide.thumbnailData ? slide.thumbnailData : makeThumbnail(slide.imageData, 240, 180);
    if (!source) co_return std::nullopt;
    const QString path =
        StorageURLBuilder::thumbnailPath(userId, presentationId, int(slide.number), SlideImageExtension::jpg);
    std::optional<QByteArray> jpeg = jpegData(*source, 0.85);
    if (!jpeg) co_return std::nullopt;
    QCoro::Task<> sending =
        upload(QString(Bucket::presentationAssets), path, std::move(*jpeg), QStringLiteral("image/jpeg"), token);
    try {
        co_await std::move(sending);
    } catch (const CancellationError&) {
        throw;
    } catch (const Error& error) {
        uploaderLog().error(u"Failed to upload thumbnail %ld: %@", slide.number, error.localizedDescription());
        co_return std::nullopt;
    }
    co_return path;
}

QCoro::Task<AssetUploader::Paths> AssetUploader::uploadAssets(std::vector<TamveloSlide> slides, QUuid userId,
                                                              QUuid presentationId, ProgressCallback onProgress,
                                                              CancellationToken token) {
    auto list = std::make_shared<std::vector<TamveloSlide>>(std::move(slides));
    auto next = std::make_shared<std::size_t>(0);
    SlideSource source = [list, next]() -> QCoro::Task<std::optional<TamveloSlide>> {
        if (*next >= list->size()) co_return std::nullopt;
        co_return std::move((*list)[(*next)++]);
    };
    co_return co_await uploadAssets(std::move(source), qint64(list->size()), userId, presentationId,
                                    std::move(onProgress), std::move(token));
}

QCoro::Task<AssetUploader::Paths> AssetUploader::uploadAssets(SlideSource nextSlide, qint64 total, QUuid userId,
                                                              QUuid presentationId, ProgressCallback onProgress,
                                                              CancellationToken token) {
    setUploading(true);
    setProgress(0.0);
    setMessage(L10n::Sync::savingSlides());
    Paths paths;
    qint64 index = 0;
    // Every wait passes through the uploader's lifetime, and `token` is checked after it.
    while (std::optional<TamveloSlide> slide = co_await m_lifetime.guard(nextSlide())) {
        token.throwIfCancelled();
        const std::optional<QString> image = co_await m_lifetime.guard(uploadSlideImage(*slide, userId, presentationId, token));
        token.throwIfCancelled();
        if (image) paths.slidePaths[slide->number] = *image;
        const bool slideOk = image || !slide->imageData;
        const std::optional<QString> thumbnail = co_await m_lifetime.guard(uploadThumbnail(*slide, userId, presentationId, token));
        token.throwIfCancelled();
        if (thumbnail) paths.thumbnailPaths[slide->number] = *thumbnail;
        const bool thumbOk = thumbnail || (!slide->thumbnailData && !slide->imageData);
        if (!slideOk || !thumbOk) paths.failedSlideNumbers.push_back(slide->number);
        ++index;
        const double fraction = total > 0 ? double(index) / double(total) : 1.0;
        const QString message = L10n::Sync::uploadingSlides(index, total);
        setProgress(fraction);
        setMessage(message);
        if (onProgress) onProgress(message, fraction);
        // Spaces the requests of a long deck.
        co_await m_lifetime.guard(pauseBetweenSlides(m_clock, token));
        token.throwIfCancelled();
    }
    if (!paths.failedSlideNumbers.empty())
        uploaderLog().error(u"Failed to upload %ld slides: %s", qint64(paths.failedSlideNumbers.size()),
                            listText(paths.failedSlideNumbers));
    uploaderLog().info(u"Uploaded %ld/%ld slides, %ld/%ld thumbnails", qint64(paths.slidePaths.size()), total,
                       qint64(paths.thumbnailPaths.size()), total);
    setUploading(false);
    setMessage(QString());
    co_return paths;
}

}  // namespace tamvelo
