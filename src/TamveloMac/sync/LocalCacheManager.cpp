#include "TamveloMac/sync/LocalCacheManager.h"

#include "Platform/BackgroundWork.h"
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "Platform/SystemKeychain.h"
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloData/UUIDString.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <type_traits>

namespace tamvelo {

namespace {

// The records of a read running on a worker, once it has ended.
QCoro::Task<QList<PresentationDTO>> recordsWhenRead(QFuture<QList<PresentationDTO>> reading) {
    QList<PresentationDTO> records = co_await reading;
    co_return records;
}

const Logger& cacheLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("LocalCache"));
    return logger;
}

QString slideFileStem(qint64 slideNumber) { return QString::asprintf("%03lld", static_cast<long long>(slideNumber)); }

// The whole file, or nothing when it is missing, unreadable or beyond the read cap.
std::optional<QByteArray> readCachedFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    if (file.size() > LocalCacheManager::kMaxReadBytes) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// Written aside and moved into place, so a reader never sees half a file. Throws the reason.
void writeCachedFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw LocalCacheError(file.errorString());
    if (file.write(bytes) != bytes.size()) throw LocalCacheError(file.errorString());
    if (!file.commit()) throw LocalCacheError(file.errorString());
}

template <typename T>
std::optional<T> decodeJSON(const QByteArray& json) {
    try {
        return sharedJSONDecoder().decode<T>(json);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}
std::optional<QByteArray> asIs(const QByteArray& bytes) { return bytes; }

// A whole read or batch waits for its per-file work, so the two run on separate pools of the
// background owner: with both on one pool, a machine with two threads in it could have both
// waiting on work that no thread is left to run. Nothing runs on Qt's global pool, which goes
// with the application object.
QThreadPool* cacheJobs() { return &BackgroundWork::shared().batches(); }
QThreadPool* fileJobs() { return &BackgroundWork::shared().pool(); }

template <typename T>
struct CachedItem {
    std::optional<T> value;
    bool legacy = false;            // read from the plain file of the older cache form
    bool sealedUnreadable = false;  // a sealed file was there but did not open or decode
};

// The item kept at `stem`: its sealed file when that opens and decodes, else the plain file of
// the older cache form (`stem` + `legacySuffix`). `decode` gives none for bytes it cannot read.
template <typename Decode>
auto readSealedOrLegacy(const CacheEncryption& encryption, const QString& stem, QLatin1String legacySuffix,
                        Decode decode) {
    CachedItem<typename std::invoke_result_t<Decode, const QByteArray&>::value_type> item;
    if (const auto box = readCachedFile(stem + QStringLiteral(".enc"))) {
        if (const auto plain = encryption.decrypt(*box)) item.value = decode(*plain);
        if (item.value) return item;
        item.sealedUnreadable = true;
    }
    if (const auto plain = readCachedFile(stem + legacySuffix)) {
        item.value = decode(*plain);
        item.legacy = item.value.has_value();
    }
    return item;
}

// Every record file of the "Metadata" folder, legacy ones first so that a sealed record of the
// same id replaces its plain copy; read, opened and decoded in parallel with one key lookup.
QList<PresentationDTO> readAllRecords(const QString& metadata, const CacheEncryption& encryption) {
    struct Entry {
        QString path;
        bool sealed = false;
    };
    QList<Entry> entries;
    const QStringList names = QDir(metadata).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const bool sealed : {false, true}) {
        const QString suffix = sealed ? QStringLiteral(".enc") : QStringLiteral(".json");
        for (const QString& name : names) {
            if (!name.endsWith(suffix) || name.startsWith(QLatin1String("slides_"))) continue;
            entries.append({metadata + u'/' + name, sealed});
        }
    }
    if (entries.isEmpty()) return {};
    std::optional<SymmetricKey> key;
    if (entries.constLast().sealed) {
        key = encryption.encryptionKey();
        if (!key) cacheLog().error(u"Failed to get encryption key");
    }
    const QList<std::optional<PresentationDTO>> decoded =
        QtConcurrent::blockingMapped<QList<std::optional<PresentationDTO>>>(
            fileJobs(), entries, [&key](const Entry& entry) -> std::optional<PresentationDTO> {
                std::optional<QByteArray> json = readCachedFile(entry.path);
                if (json && entry.sealed) json = key ? CacheEncryption::decrypt(*json, *key) : std::nullopt;
                return json ? decodeJSON<PresentationDTO>(*json) : std::nullopt;
            });
    std::map<QUuid, PresentationDTO> byId;
    for (const std::optional<PresentationDTO>& record : decoded)
        if (record) byId[record->id] = *record;
    QList<PresentationDTO> records;
    records.reserve(qsizetype(byId.size()));
    for (auto& [id, record] : byId) records.append(std::move(record));
    std::stable_sort(records.begin(), records.end(), [](const PresentationDTO& a, const PresentationDTO& b) {
        return a.lastAccessedAt > b.lastAccessedAt;
    });
    return records;
}

qint64 folderBytes(const QString& path) {
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

}  // namespace

// A batch write seals and writes on worker threads while the GUI thread may cache, delete or
// clear: each batch file is written under the lock, and only when no clearing came since the
// batch began and its record was not written or deleted directly since then.
struct CacheWriteGate {
    QMutex lock;
    quint64 clearings = 0;
    quint64 tick = 0;
    int runningBatches = 0;
    QHash<QUuid, quint64> directChanges;  // id -> tick of its last direct write or deletion
    quint64 recordChanges = 0;            // record files written or removed, and clearings

    void noteDirectChange(const QUuid& id) {
        if (runningBatches > 0) directChanges.insert(id, ++tick);
    }
};

LocalCacheManager& LocalCacheManager::shared() {
    static LocalCacheManager* instance = new LocalCacheManager(defaultCacheDirectory(), SystemKeychain::shared());
    return *instance;
}

std::optional<QString> LocalCacheManager::defaultCacheDirectory() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return std::nullopt;
    return data + QStringLiteral("/Tamvelo/Cache");
}

LocalCacheManager::LocalCacheManager(std::optional<QString> cacheRoot, Keychain& keychain, QObject* parent)
    : QObject(parent), m_root(std::move(cacheRoot)), m_encryption(keychain), m_gate(std::make_shared<CacheWriteGate>()) {
    createDirectories();
}

// A read begun ahead and then dropped, or one whose caller went, still runs on its worker with
// this manager's keychain, which may go right after this manager.
LocalCacheManager::~LocalCacheManager() {
    for (QFuture<void>& read : m_runningReads) read.waitForFinished();
}

void LocalCacheManager::holdUntilDone(const QFuture<void>& read) const {
    m_runningReads.removeIf([](const QFuture<void>& done) { return done.isFinished(); });
    m_runningReads.append(read);
}

QString LocalCacheManager::folder(const char* name) const { return *m_root + u'/' + QLatin1String(name); }

std::optional<QString> LocalCacheManager::sourceFilesDirectory() const {
    if (!m_root) return std::nullopt;
    return folder("Presentations");
}

void LocalCacheManager::createDirectories() const {
    if (!m_root) return;
    QDir().mkpath(*m_root);
    for (const char* name : {"Presentations", "Slides", "Thumbnails", "Metadata"}) QDir().mkpath(folder(name));
}

void LocalCacheManager::clearAll() {
    if (!m_root) return;
    m_prefetch.reset();
    QMutexLocker locker(&m_gate->lock);
    ++m_gate->clearings;
    ++m_gate->recordChanges;
    // Work still queued for upload lives only here: its files stay, whoever signs in next.
    const auto pinned = [this](const QString& name) {
        const QString stem = name.startsWith(QLatin1String("slides_")) ? name.mid(7) : name;
        const QUuid id(QStringView(stem).left(36));
        return m_isPinned && !id.isNull() && m_isPinned(id);
    };
    for (const QFileInfo& entry : QDir(*m_root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const bool keptFolder = entry.isDir() && !entry.isSymLink() &&
                                QStringList{"Presentations", "Slides", "Thumbnails", "Metadata"}.contains(entry.fileName());
        if (!keptFolder) {
            if (entry.isDir() && !entry.isSymLink()) QDir(entry.filePath()).removeRecursively();
            else QFile::remove(entry.filePath());
            continue;
        }
        for (const QFileInfo& item :
             QDir(entry.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (pinned(item.fileName())) continue;
            if (item.isDir() && !item.isSymLink()) QDir(item.filePath()).removeRecursively();
            else QFile::remove(item.filePath());
        }
    }
    createDirectories();
    m_knownSize = -1;
    cacheLog().info(u"Cleared all cache");
}

void LocalCacheManager::cachePresentation(const PresentationDTO& presentation) {
    if (!m_root) return;
    m_prefetch.reset();
    try {
        const QByteArray json = sharedJSONEncoder().encode(presentation);
        const std::optional<QByteArray> box = m_encryption.encrypt(json);
        if (!box) {
            cacheLog().error(u"Failed to encrypt presentation metadata");
            return;
        }
        const QString stem = folder("Metadata") + u'/' + upperUUIDString(presentation.id);
        QMutexLocker locker(&m_gate->lock);
        ++m_gate->recordChanges;
        writeCachedFileAtomically(stem + QStringLiteral(".enc"), *box);
        QFile::remove(stem + QStringLiteral(".json"));  // the sealed copy replaces the plain one
        m_gate->noteDirectChange(presentation.id);
        cacheLog().debug(u"Cached encrypted presentation metadata: %s", presentation.name);
    } catch (const Error& error) {
        cacheLog().error(u"Failed to cache presentation: %@", error.localizedDescription());
    }
}

std::optional<PresentationDTO> LocalCacheManager::loadCachedPresentation(const QUuid& id) const {
    if (!m_root) return std::nullopt;
    const QString stem = folder("Metadata") + u'/' + upperUUIDString(id);
    const auto item = readSealedOrLegacy(m_encryption, stem, QLatin1String(".json"), decodeJSON<PresentationDTO>);
    if (item.legacy) cacheLog().info(u"Loaded legacy unencrypted cache, will encrypt on next save");
    return item.value;
}

QList<PresentationDTO> LocalCacheManager::loadAllCachedPresentations() const {
    if (!m_root) return {};
    return readAllRecords(folder("Metadata"), m_encryption);
}

// The worker takes its own copy of the encryption object (a keychain reference, and the
// keychain serialises its own calls).
QFuture<QList<PresentationDTO>> LocalCacheManager::startRecordsRead() {
    QFuture<QList<PresentationDTO>> reading = QtConcurrent::run(
        cacheJobs(), [encryption = m_encryption, metadata = folder("Metadata")] { return readAllRecords(metadata, encryption); });
    holdUntilDone(QFuture<void>(reading));
    return reading;
}

void LocalCacheManager::prefetchAllCachedPresentations() {
    if (!m_root) return;
    quint64 changes = 0;
    {
        QMutexLocker locker(&m_gate->lock);
        changes = m_gate->recordChanges;
    }
    m_prefetch = Prefetch{changes, startRecordsRead()};
}

QCoro::Task<QList<PresentationDTO>> LocalCacheManager::loadAllCachedPresentationsInBackground() {
    if (!m_root) co_return QList<PresentationDTO>{};
    const std::shared_ptr<CacheWriteGate> gate = m_gate;
    const auto changes = [gate] {
        QMutexLocker locker(&gate->lock);
        return gate->recordChanges;
    };
    // The manager may be gone once a read answers: the read then ends with CancellationError.
    // A read begun ahead serves when no record changed since it began.
    if (std::optional<Prefetch> ahead = std::exchange(m_prefetch, std::nullopt); ahead && ahead->changes == changes()) {
        QList<PresentationDTO> records = co_await m_lifetime.guard(recordsWhenRead(ahead->records));
        const bool unchanged = ahead->changes == changes();
        if (unchanged) co_return records;
    }
    QList<PresentationDTO> records = co_await m_lifetime.guard(recordsWhenRead(startRecordsRead()));
    co_return records;
}

QCoro::Task<> LocalCacheManager::cachePresentations(QList<PresentationDTO> presentations) {
    if (!m_root || presentations.isEmpty()) co_return;
    m_prefetch.reset();  // the library was fetched: nobody takes a read begun ahead
    const CacheEncryption* encryption = &m_encryption;
    std::shared_ptr<CacheWriteGate> gate = m_gate;
    quint64 clearings = 0, started = 0;
    {
        QMutexLocker locker(&gate->lock);
        ++gate->runningBatches;
        clearings = gate->clearings;
        started = ++gate->tick;
    }
    // The key is looked up here, so the workers need nothing of this object, which a test may
    // destroy while they still run.
    const std::optional<SymmetricKey> key = encryption->encryptionKey();
    QFuture<qsizetype> writing = QtConcurrent::run(cacheJobs(), [=, metadata = folder("Metadata")] {
        if (!key) {
            cacheLog().error(u"Failed to encrypt presentation metadata");
            return qsizetype(0);
        }
        std::atomic<qsizetype> count{0};
        QList<PresentationDTO> records = presentations;
        QtConcurrent::blockingMap(fileJobs(), records, [&](const PresentationDTO& presentation) {
            try {
                const std::optional<QByteArray> box =
                    CacheEncryption::encrypt(sharedJSONEncoder().encode(presentation), *key);
                if (!box) {
                    cacheLog().error(u"Failed to encrypt presentation metadata");
                    return;
                }
                const QString stem = metadata + u'/' + upperUUIDString(presentation.id);
                QMutexLocker locker(&gate->lock);
                if (gate->clearings != clearings || gate->directChanges.value(presentation.id) > started) return;
                ++gate->recordChanges;
                writeCachedFileAtomically(stem + QStringLiteral(".enc"), *box);
                QFile::remove(stem + QStringLiteral(".json"));
                ++count;
            } catch (const Error& error) {
                cacheLog().error(u"Failed to cache presentation: %@", error.localizedDescription());
            }
        });
        return count.load();
    });
    holdUntilDone(QFuture<void>(writing));
    const qsizetype written = co_await writing;
    {
        QMutexLocker locker(&gate->lock);
        if (--gate->runningBatches == 0) gate->directChanges.clear();
    }
    cacheLog().debug(u"Cached %ld encrypted presentation records", written);
}

void LocalCacheManager::cacheSlides(const QList<SlideDTO>& slides, const QUuid& presentationId) {
    if (!m_root) return;
    try {
        const QByteArray json = sharedJSONEncoder().encode(slides);
        const std::optional<QByteArray> box = m_encryption.encrypt(json);
        if (!box) {
            cacheLog().error(u"Failed to encrypt slides metadata");
            return;
        }
        const QString stem = folder("Metadata") + QStringLiteral("/slides_") + upperUUIDString(presentationId);
        writeCachedFileAtomically(stem + QStringLiteral(".enc"), *box);
        QFile::remove(stem + QStringLiteral(".json"));
        cacheLog().debug(u"Cached %ld encrypted slides for presentation %s", slides.size(),
                         upperUUIDString(presentationId));
    } catch (const Error& error) {
        cacheLog().error(u"Failed to cache slides: %@", error.localizedDescription());
    }
}

QList<SlideDTO> LocalCacheManager::loadCachedSlides(const QUuid& presentationId) const {
    if (!m_root) return {};
    const QString stem = folder("Metadata") + QStringLiteral("/slides_") + upperUUIDString(presentationId);
    return readSealedOrLegacy(m_encryption, stem, QLatin1String(".json"), decodeJSON<QList<SlideDTO>>).value.value_or(
        QList<SlideDTO>());
}

void LocalCacheManager::saveImageFile(const QByteArray& data, const QUuid& presentationId, qint64 slideNumber,
                                      const char* folderName, QStringView encryptMessage, QStringView writeMessage) {
    if (!m_root) return;
    const QString id = upperUUIDString(presentationId);
    const QString directory = folder(folderName) + u'/' + id;
    QDir().mkpath(directory);
    const std::optional<QByteArray> box = m_encryption.encrypt(data);
    if (!box) {
        cacheLog().error(encryptMessage, slideNumber, id);
        return;
    }
    const QString stem = directory + u'/' + slideFileStem(slideNumber);
    try {
        writeCachedFileAtomically(stem + QStringLiteral(".enc"), *box);
    } catch (const Error& error) {
        cacheLog().error(writeMessage, slideNumber, error.localizedDescription());
        return;
    }
    QFile::remove(stem + QStringLiteral(".webp"));
    noteWritten(box->size(), presentationId);
}

void LocalCacheManager::saveSlideImage(const QByteArray& data, const QUuid& presentationId, qint64 slideNumber) {
    saveImageFile(data, presentationId, slideNumber, "Slides", u"Failed to encrypt slide image %ld for %s",
                  u"Failed to write slide image %ld: %@");
}

void LocalCacheManager::saveThumbnail(const QByteArray& data, const QUuid& presentationId, qint64 slideNumber) {
    saveImageFile(data, presentationId, slideNumber, "Thumbnails", u"Failed to encrypt thumbnail %ld for %s",
                  u"Failed to write thumbnail %ld: %@");
}

std::optional<QByteArray> LocalCacheManager::loadImageFile(const QUuid& presentationId, qint64 slideNumber,
                                                           const char* folderName, QStringView decryptMessage) const {
    if (!m_root) return std::nullopt;
    const QString id = upperUUIDString(presentationId);
    const QString stem = folder(folderName) + u'/' + id + u'/' + slideFileStem(slideNumber);
    const auto item = readSealedOrLegacy(m_encryption, stem, QLatin1String(".webp"), asIs);
    if (item.sealedUnreadable) cacheLog().error(decryptMessage, slideNumber, id);
    else if (item.value && !item.legacy) markUsed(presentationId);
    return item.value;
}

std::optional<QByteArray> LocalCacheManager::loadSlideImage(const QUuid& presentationId, qint64 slideNumber) const {
    return loadImageFile(presentationId, slideNumber, "Slides", u"Failed to decrypt slide image %ld for %s");
}

std::optional<QByteArray> LocalCacheManager::loadThumbnail(const QUuid& presentationId, qint64 slideNumber) const {
    return loadImageFile(presentationId, slideNumber, "Thumbnails", u"Failed to decrypt thumbnail %ld for %s");
}

LocalCacheManager::ThumbnailReader LocalCacheManager::thumbnailReader() const {
    if (!m_root) return [](const QUuid&, qint64) { return std::optional<QByteArray>(); };
    // The encryption object only reads the keychain, which serialises its own calls.
    return [encryption = &m_encryption, thumbnails = folder("Thumbnails")](const QUuid& presentationId, qint64 slideNumber) {
        const QString stem = thumbnails + u'/' + upperUUIDString(presentationId) + u'/' + slideFileStem(slideNumber);
        return readSealedOrLegacy(*encryption, stem, QLatin1String(".webp"), asIs).value;
    };
}

QCoro::Task<std::map<qint64, CachedSlideImages>> LocalCacheManager::loadAllSlideImages(
    QUuid presentationId, QList<qint64> slideNumbers) const {
    std::map<qint64, CachedSlideImages> result;
    if (!m_root) co_return result;
    const QString id = upperUUIDString(presentationId);
    const QString slides = folder("Slides") + u'/' + id + u'/';
    const QString thumbnails = folder("Thumbnails") + u'/' + id + u'/';
    markUsed(presentationId);
    if (slideNumbers.isEmpty()) co_return result;
    // The encryption object only reads the keychain, which serialises its own calls.
    const CacheEncryption* encryption = &m_encryption;
    QFuture<QList<CachedSlideImages>> reading = QtConcurrent::run(cacheJobs(), [encryption, slides, thumbnails, slideNumbers] {
        return QtConcurrent::blockingMapped<QList<CachedSlideImages>>(fileJobs(), slideNumbers, [&](qint64 number) {
            const QString stem = slideFileStem(number);
            return CachedSlideImages{number, readSealedOrLegacy(*encryption, slides + stem, QLatin1String(".webp"), asIs).value,
                                     readSealedOrLegacy(*encryption, thumbnails + stem, QLatin1String(".webp"), asIs).value};
        });
    });
    holdUntilDone(QFuture<void>(reading));
    QList<CachedSlideImages> found = co_await reading;
    for (CachedSlideImages& images : found) result[images.slideNumber] = std::move(images);
    co_return result;
}

void LocalCacheManager::cacheSourceFile(const QUrl& location, const QUuid& presentationId) {
    if (!m_root) return;
    const QString source = location.toLocalFile();
    const QString target = folder("Presentations") + u'/' + upperUUIDString(presentationId) + u'.' +
                           QFileInfo(source).suffix().toLower();
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw LocalCacheError(QStringLiteral("Could not remove the earlier copy"));
    QFile file(source);
    if (!file.copy(target)) throw LocalCacheError(file.errorString());
    cacheLog().debug(u"Cached source file for %s", upperUUIDString(presentationId));
    noteWritten(QFileInfo(target).size(), presentationId);
}

void LocalCacheManager::cacheDownloadedSourceFile(const QByteArray& data, const QUuid& presentationId,
                                                  const QString& fileExtension) {
    if (!m_root) return;
    const QString target =
        folder("Presentations") + u'/' + upperUUIDString(presentationId) + u'.' + fileExtension.toLower();
    try {
        writeCachedFileAtomically(target, data);
    } catch (const Error&) {
        return;
    }
    cacheLog().debug(u"Cached downloaded source file for %s", upperUUIDString(presentationId));
    noteWritten(data.size(), presentationId);
}

std::optional<QUrl> LocalCacheManager::cachedSourceFileURL(const QUuid& presentationId,
                                                           const QString& fileExtension) const {
    if (!m_root) return std::nullopt;
    const QString path =
        folder("Presentations") + u'/' + upperUUIDString(presentationId) + u'.' + fileExtension.toLower();
    if (!QFileInfo::exists(path)) return std::nullopt;
    markUsed(presentationId);
    return QUrl::fromLocalFile(path);
}

void LocalCacheManager::copyCachedSlides(const QUuid& from, const QUuid& to) {
    if (!m_root) return;
    QList<SlideDTO> slides = loadCachedSlides(from);
    for (SlideDTO& slide : slides) slide.presentationId = to;
    if (!slides.isEmpty()) cacheSlides(slides, to);
    qint64 copied = 0;
    for (const char* name : {"Slides", "Thumbnails"}) {
        const QDir source(folder(name) + u'/' + upperUUIDString(from));
        const QString target = folder(name) + u'/' + upperUUIDString(to);
        QDir().mkpath(target);
        for (const QFileInfo& file : source.entryInfoList(QDir::Files)) {
            const QString copy = target + u'/' + file.fileName();
            if (QFileInfo::exists(copy) || QFile::copy(file.filePath(), copy)) copied += file.size();
            else cacheLog().error(u"Failed to copy cached picture %s", file.fileName());
        }
    }
    cacheLog().debug(u"Copied cached slides of %s for %s", upperUUIDString(from), upperUUIDString(to));
    noteWritten(copied, to);
}

void LocalCacheManager::deleteCache(const QUuid& presentationId) {
    m_prefetch.reset();
    if (m_root) {
        const QString id = upperUUIDString(presentationId);
        const QString metadata = folder("Metadata") + u'/';
        {
            QMutexLocker locker(&m_gate->lock);
            ++m_gate->recordChanges;
            for (const QString& name : {id + QStringLiteral(".enc"), id + QStringLiteral(".json"),
                                        QStringLiteral("slides_") + id + QStringLiteral(".enc"),
                                        QStringLiteral("slides_") + id + QStringLiteral(".json")})
                QFile::remove(metadata + name);
            m_gate->noteDirectChange(presentationId);
        }
        QDir(folder("Slides") + u'/' + id).removeRecursively();
        QDir(folder("Thumbnails") + u'/' + id).removeRecursively();
        const QDir sources(folder("Presentations"));
        for (const QString& name : sources.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.startsWith(id)) QFile::remove(sources.filePath(name));
        m_knownSize = -1;
    }
    cacheLog().info(u"Deleted cache for presentation %s", PrivacyLogger::redactUuid(presentationId));
}

void LocalCacheManager::setSizeLimit(qint64 bytes) {
    m_sizeLimit = bytes;
    if (m_root) evict(QUuid());
}

// The newest modification time among a presentation's folders and files stands for its last
// use: reads touch the image folders.
void LocalCacheManager::markUsed(const QUuid& presentationId) const {
    if (!m_root) return;
    const QString id = upperUUIDString(presentationId);
    std::error_code ignored;
    for (const char* name : {"Slides", "Thumbnails"}) {
        const std::filesystem::path path((folder(name) + u'/' + id).toStdString());
        if (std::filesystem::is_directory(path, ignored))
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ignored);
    }
}

void LocalCacheManager::noteWritten(qint64 bytes, const QUuid& presentationId) {
    if (m_knownSize >= 0) m_knownSize += bytes;
    if (m_knownSize < 0 || m_knownSize > m_sizeLimit) evict(presentationId);
}

void LocalCacheManager::evict(const QUuid& keep) {
    struct Usage {
        qint64 bytes = 0;
        QDateTime lastUsed;
    };
    std::map<QString, Usage> byId;
    auto account = [&](const QString& id, qint64 bytes, const QDateTime& time) {
        Usage& usage = byId[id];
        usage.bytes += bytes;
        if (!usage.lastUsed.isValid() || time > usage.lastUsed) usage.lastUsed = time;
    };
    for (const char* name : {"Slides", "Thumbnails"}) {
        for (const QFileInfo& entry : QDir(folder(name)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            account(entry.fileName(), folderBytes(entry.filePath()), entry.lastModified());
    }
    for (const QFileInfo& entry : QDir(folder("Presentations")).entryInfoList(QDir::Files | QDir::Hidden))
        account(entry.fileName().section(u'.', 0, 0), entry.size(), entry.lastModified());

    qint64 total = 0;
    for (const auto& [id, usage] : byId) total += usage.bytes;
    if (total > m_sizeLimit) {
        std::vector<std::pair<QString, Usage>> oldestFirst(byId.begin(), byId.end());
        std::sort(oldestFirst.begin(), oldestFirst.end(),
                  [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        const QString kept = keep.isNull() ? QString() : upperUUIDString(keep);
        for (const auto& [id, usage] : oldestFirst) {
            if (total <= m_sizeLimit) break;
            const QUuid uuid(id);
            if (id == kept || (m_isPinned && !uuid.isNull() && m_isPinned(uuid))) continue;
            // Records and slide lists stay, so the library still lists the presentation; its
            // files come back from storage when it is opened again.
            QDir(folder("Slides") + u'/' + id).removeRecursively();
            QDir(folder("Thumbnails") + u'/' + id).removeRecursively();
            const QDir sources(folder("Presentations"));
            for (const QString& name : sources.entryList(QDir::Files | QDir::Hidden))
                if (name.section(u'.', 0, 0) == id) QFile::remove(sources.filePath(name));
            total -= usage.bytes;
            cacheLog().info(u"Evicted cached files of presentation %s", PrivacyLogger::redactUuid(uuid));
        }
    }
    m_knownSize = total;
}

}  // namespace tamvelo
