#pragma once
// The library's files on this computer, under "<data>/Tamvelo/Cache": presentation records,
// slide lists, slide images and thumbnails, each sealed with the cache key, and plain copies
// of source files. Unsealed files of an earlier cache form are still read and are removed once
// their sealed copy exists. The cache never fails its callers (copying an imported source file
// is the one exception): a missing and an unreadable entry both read as nothing, and failures
// go to the log. A size bound evicts the images and source copies of the presentations used
// least recently. GUI thread, apart from the parallel reads of loadAllSlideImages.
#include "Platform/Error.h"
#include "Platform/Lifetime.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/SlideDTO.h"
#include "TamveloMac/sync/CacheEncryption.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tamvelo {

class Keychain;
struct CacheWriteGate;

// One slide's cached image and thumbnail, as loadAllSlideImages returns them.
struct CachedSlideImages {
    qint64 slideNumber = 0;
    std::optional<QByteArray> imageData;
    std::optional<QByteArray> thumbnailData;
};

// A source file could not be copied into the cache.
class LocalCacheError final : public Error {
public:
    explicit LocalCacheError(QString message) : m_message(std::move(message)) {}
    QString localizedDescription() const override { return m_message; }

private:
    QString m_message;
};

class LocalCacheManager : public QObject {
    Q_OBJECT
public:
    // Cached files larger than this are never read whole; they read as missing.
    static constexpr qint64 kMaxReadBytes = 256LL * 1024 * 1024;
    static constexpr qint64 kDefaultSizeLimit = 4LL * 1024 * 1024 * 1024;

    // The process-wide cache under the user's data folder, made on first use; its key lives
    // in the shared keychain.
    static LocalCacheManager& shared();
    // "<data folder>/Tamvelo/Cache", or nothing when the platform names no data folder.
    static std::optional<QString> defaultCacheDirectory();

    // A cache at `cacheRoot` (none: every write does nothing, every read finds nothing).
    // `keychain` outlives the cache. Creates the folders.
    LocalCacheManager(std::optional<QString> cacheRoot, Keychain& keychain, QObject* parent = nullptr);
    // Waits for the reads still running on workers, which use the keychain.
    ~LocalCacheManager() override;

    std::optional<QString> cacheDirectory() const { return m_root; }

    // Removes everything but the files of presentations `isPinned` names (work not yet uploaded).
    void clearAll();

    void cachePresentation(const PresentationDTO& presentation);
    std::optional<PresentationDTO> loadCachedPresentation(const QUuid& id) const;
    // Most recently accessed first. The key is looked up once for all records, which are read
    // and opened in parallel on the background owner's pool.
    QList<PresentationDTO> loadAllCachedPresentations() const;
    // The same, with the whole read off the calling thread: a library of thousands of records
    // never holds up the window.
    QCoro::Task<QList<PresentationDTO>> loadAllCachedPresentationsInBackground();
    // Starts that read now, for the next loadAllCachedPresentationsInBackground, which then
    // takes its records instead of reading again: the library's records are read while its
    // window is still being made. Any record written, deleted or cleared after the read began
    // makes that call read afresh.
    void prefetchAllCachedPresentations();
    // Caches many records with one key lookup, sealed and written off the calling thread. A
    // record cached or deleted here meanwhile is not overwritten, and clearAll stops the rest.
    QCoro::Task<> cachePresentations(QList<PresentationDTO> presentations);

    void cacheSlides(const QList<SlideDTO>& slides, const QUuid& presentationId);
    QList<SlideDTO> loadCachedSlides(const QUuid& presentationId) const;

    void saveSlideImage(const QByteArray& data, const QUuid& presentationId, qint64 slideNumber);
    std::optional<QByteArray> loadSlideImage(const QUuid& presentationId, qint64 slideNumber) const;
    void saveThumbnail(const QByteArray& data, const QUuid& presentationId, qint64 slideNumber);
    std::optional<QByteArray> loadThumbnail(const QUuid& presentationId, qint64 slideNumber) const;
    // Every slide number asked for has an entry, empty when nothing was found. The files are
    // read and opened in parallel on the background owner's pool.
    QCoro::Task<std::map<qint64, CachedSlideImages>> loadAllSlideImages(QUuid presentationId,
                                                                        QList<qint64> slideNumbers) const;
    // Reads one cached thumbnail on any thread, for views that decode them off the GUI thread;
    // a read does not count as a use of the presentation. Valid while the cache exists.
    using ThumbnailReader = std::function<std::optional<QByteArray>(const QUuid& presentationId, qint64 slideNumber)>;
    ThumbnailReader thumbnailReader() const;

    // Copies the file at `location` to "Presentations/<ID>.<extension in lower case>".
    // Throws LocalCacheError when an old copy cannot be removed or the copy fails.
    void cacheSourceFile(const QUrl& location, const QUuid& presentationId);
    void cacheDownloadedSourceFile(const QByteArray& data, const QUuid& presentationId, const QString& fileExtension);
    std::optional<QUrl> cachedSourceFileURL(const QUuid& presentationId, const QString& fileExtension) const;
    // The folder that holds the cached source copies; none without a cache root.
    std::optional<QString> sourceFilesDirectory() const;

    void deleteCache(const QUuid& presentationId);
    // Gives deck `to` (a copy the backend made of deck `from`) the cached slide list, slide
    // images and thumbnails of `from`, as files: sealed pictures are copied without opening.
    void copyCachedSlides(const QUuid& from, const QUuid& to);

    // The bound on the cache's size in bytes; images and source copies of the presentations
    // used least recently go first, never those `isPinned` names (work not yet uploaded).
    void setSizeLimit(qint64 bytes);
    void setEvictionGuard(std::function<bool(const QUuid&)> isPinned) { m_isPinned = std::move(isPinned); }

    const CacheEncryption& encryption() const { return m_encryption; }

private:
    void createDirectories() const;
    QString folder(const char* name) const;
    void saveImageFile(const QByteArray& data, const QUuid& presentationId, qint64 slideNumber, const char* folderName,
                       QStringView encryptMessage, QStringView writeMessage);
    std::optional<QByteArray> loadImageFile(const QUuid& presentationId, qint64 slideNumber, const char* folderName,
                                            QStringView decryptMessage) const;
    void markUsed(const QUuid& presentationId) const;
    void noteWritten(qint64 bytes, const QUuid& presentationId);
    void evict(const QUuid& keep);

    // Starts a read of every record on a worker.
    QFuture<QList<PresentationDTO>> startRecordsRead();
    // Keeps a worker's read until it ends, for the destructor to wait on.
    void holdUntilDone(const QFuture<void>& read) const;
    // A read of every record begun ahead, and the count of record changes when it began.
    struct Prefetch {
        quint64 changes = 0;
        QFuture<QList<PresentationDTO>> records;
    };
    // What a read's await passes through: nothing resumes into a manager that has gone.
    Lifetime m_lifetime;
    std::optional<Prefetch> m_prefetch;
    mutable QList<QFuture<void>> m_runningReads;
    std::optional<QString> m_root;
    CacheEncryption m_encryption;
    // Orders the GUI thread's record writes, deletions and clearing against batch writes.
    std::shared_ptr<CacheWriteGate> m_gate;
    qint64 m_sizeLimit = kDefaultSizeLimit;
    qint64 m_knownSize = -1;  // bytes of images and source copies; -1 until first counted
    std::function<bool(const QUuid&)> m_isPinned;
};

}  // namespace tamvelo
