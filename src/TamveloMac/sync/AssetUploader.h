#pragma once
// Stores an imported presentation's files in backend storage: the source file in
// "presentation-sources" at "<user>/<presentation>/source.<ext>", and per slide a JPEG image
// and thumbnail in "presentation-assets" under "/slides/NNN.jpg" and "/thumbnails/NNN.jpg".
// Every object is written with cache control 3600 and upsert, so a second upload overwrites
// in place. GUI thread; the whole-file read of a source runs on the thread pool.
// A cancelled token aborts the request in flight and starts no further request or file work:
// the upload then ends with CancellationError, and whatever it had not stored stays to do.
#include "Platform/CancellationToken.h"
#include "Platform/Lifetime.h"
#include "TamveloDomain/TamveloPresentation.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tamvelo {

class BackendClient;
class Clock;

class AssetUploader : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY isUploadingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString currentMessage READ currentMessage NOTIFY currentMessageChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
public:
    // A source file larger than this is refused rather than read whole into memory.
    static constexpr qint64 kMaxSourceBytes = 1024LL * 1024 * 1024;
    static constexpr auto kSlidePause = std::chrono::milliseconds(50);

    struct Paths {
        std::map<qint64, QString> slidePaths;      // by slide number, uploads that succeeded
        std::map<qint64, QString> thumbnailPaths;
        std::vector<qint64> failedSlideNumbers;
    };
    using ProgressCallback = std::function<void(const QString& message, double fraction)>;
    // Hands out the slides one by one (none when there are no more); lets slides be uploaded
    // while later ones are still being rendered.
    using SlideSource = std::function<QCoro::Task<std::optional<TamveloSlide>>()>;

    // `client` and `clock` outlive the uploader.
    explicit AssetUploader(BackendClient& client, QObject* parent = nullptr);
    AssetUploader(BackendClient& client, Clock& clock, QObject* parent = nullptr);

    bool isUploading() const { return m_isUploading; }
    double progress() const { return m_progress; }
    const QString& currentMessage() const { return m_currentMessage; }
    const QString& lastError() const { return m_lastError; }

    // The storage path of the uploaded file; throws RepositoryError::uploadFailed.
    QCoro::Task<QString> uploadSource(QUrl location, QUuid userId, QUuid presentationId,
                                      CancellationToken token = {});
    // Fails as a whole only when cancelled: a slide whose upload failed is missing from the maps.
    QCoro::Task<Paths> uploadAssets(std::vector<TamveloSlide> slides, QUuid userId, QUuid presentationId,
                                    ProgressCallback onProgress = {}, CancellationToken token = {});
    QCoro::Task<Paths> uploadAssets(SlideSource nextSlide, qint64 total, QUuid userId, QUuid presentationId,
                                    ProgressCallback onProgress = {}, CancellationToken token = {});

    static QString contentType(const QString& fileExtension);
    // JPEG bytes at `quality` (0 to 1). Bytes that already are JPEG go through unchanged:
    // encoding them again would only lose quality.
    static std::optional<QByteArray> jpegData(const QByteArray& image, double quality);
    // Fitted into maxWidth x maxHeight with the aspect ratio kept (small images grow), JPEG 0.8.
    static std::optional<QByteArray> makeThumbnail(const std::optional<QByteArray>& image, double maxWidth,
                                                   double maxHeight);
    static QCoro::Task<QByteArray> readFileData(QString path);

signals:
    void isUploadingChanged();
    void progressChanged();
    void currentMessageChanged();
    void lastErrorChanged();

private:
    QCoro::Task<std::optional<QString>> uploadSlideImage(const TamveloSlide& slide, QUuid userId, QUuid presentationId,
                                                         CancellationToken token);
    QCoro::Task<std::optional<QString>> uploadThumbnail(const TamveloSlide& slide, QUuid userId, QUuid presentationId,
                                                        CancellationToken token);
    QCoro::Task<> upload(QString bucket, QString path, QByteArray data, QString contentType, CancellationToken token);
    void setUploading(bool value);
    void setProgress(double value);
    void setMessage(const QString& value);

    // Every await of the uploader passes through it: nothing resumes into an uploader that has gone.
    Lifetime m_lifetime;
    BackendClient* m_client;
    Clock* m_clock;
    bool m_isUploading = false;
    double m_progress = 0.0;
    QString m_currentMessage;
    QString m_lastError;
};

}  // namespace tamvelo
