#include "TamveloMac/LocalCacheManager.h"

#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/SharedBackendClient.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace tamvelo {

namespace {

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

// Sealed file first, then the plain file of the older cache form.
std::optional<QByteArray> readSealedOrLegacyImage(const CacheEncryption& encryption, const QString& stem) {
    if (auto box = readCachedFile(stem + QStringLiteral(".enc")))
        if (auto plain = encryption.decrypt(*box)) return plain;
    return readCachedFile(stem + QStringLiteral(".webp"));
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

LocalCacheManager& LocalCacheManager::shared() {
    static LocalCacheManager* instance = new LocalCacheManager(defaultCacheDirectory(), SharedBackend::keychain());
    return *instance;
}

std::optional<QString> LocalCacheManager::defaultCacheDirectory() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return std::nullopt;
    return data + QStringLiteral("/Tamvelo/Cache");
}

LocalCacheManager::LocalCacheManager(std::optional<QString> cacheRoot, Keychain& keychain, QObject* parent)
    : QObject(parent), m_root(std::move(cacheRoot)), m_encryption(keychain) {
    createDirectories();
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
    QDir(*m_root).removeRecursively();
    createDirectories();
    m_knownSize = 0;
    cacheLog().info(u"Cleared all cache");
}

void LocalCacheManager::cachePresentation(const PresentationDTO& presentation) {
    if (!m_root) return;
    try {
        const QByteArray json = sharedJSONEncoder().encode(presentation);
        const std::optional<QByteArray> box = m_encryption.encrypt(json);
        if (!box) {
            cacheLog().error(u"Failed to encrypt presentation metadata");
            return;
        }
        const QString stem = folder("Metadata") + u'/' + upperUUIDString(presentation.id);
        writeCachedFileAtomically(stem + QStringLiteral(".enc"), *box);
        QFile::remove(stem + QStringLiteral(".json"));  // the sealed copy replaces the plain one
        cacheLog().debug(u"Cached encrypted presentation metadata: %s", presentation.name);
    } catch (const Error& error) {
        cacheLog().error(u"Failed to cache presentation: %@", error.localizedDescription());
    }
}

std::optional<PresentationDTO> LocalCacheManager::loadCachedPresentation(const QUuid& id) const {
    if (!m_root) return std::nullopt;
    const QString stem = folder("Metadata") + u'/' + upperUUIDString(id);
    if (QFileInfo::exists(stem + QStringLiteral(".enc"))) {
        if (auto box = readCachedFile(stem + QStringLiteral(".enc")))
            if (auto json = m_encryption.decrypt(*box)) {
                try {
                    return sharedJSONDecoder().decode<PresentationDTO>(*json);
                } catch (const json::DecodingError&) {
                }
            }
    }
    if (QFileInfo::exists(stem + QStringLiteral(".json"))) {
        if (auto json = readCachedFile(stem + QStringLiteral(".json"))) {
            try {
                PresentationDTO record = sharedJSONDecoder().decode<PresentationDTO>(*json);
                cacheLog().info(u"Loaded legacy unencrypted cache, will encrypt on next save");
                return record;
            } catch (const json::DecodingError&) {
            }
        }
    }
    return std::nullopt;
}

QList<PresentationDTO> LocalCacheManager::loadAllCachedPresentations() const {
    if (!m_root) return {};
    const QFileInfoList entries =
        QDir(folder("Metadata")).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::map<QUuid, PresentationDTO> byId;
    auto collect = [&](const QString& extension, bool sealed) {
        for (const QFileInfo& entry : entries) {
            if (entry.suffix() != extension || entry.fileName().startsWith(QLatin1String("slides_"))) continue;
            std::optional<QByteArray> json = readCachedFile(entry.filePath());
            if (json && sealed) json = m_encryption.decrypt(*json);
            if (!json) continue;
            try {
                PresentationDTO record = sharedJSONDecoder().decode<PresentationDTO>(*json);
                byId[record.id] = std::move(record);
            } catch (const json::DecodingError&) {
            }
        }
    };
    collect(QStringLiteral("json"), false);
    collect(QStringLiteral("enc"), true);  // a sealed record wins over a plain one of the same id
    QList<PresentationDTO> records;
    records.reserve(qsizetype(byId.size()));
    for (auto& [id, record] : byId) records.append(std::move(record));
    std::stable_sort(records.begin(), records.end(), [](const PresentationDTO& a, const PresentationDTO& b) {
        return a.lastAccessedAt > b.lastAccessedAt;
    });
    return records;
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
    if (QFileInfo::exists(stem + QStringLiteral(".enc"))) {
        if (auto box = readCachedFile(stem + QStringLiteral(".enc")))
            if (auto json = m_encryption.decrypt(*box)) {
                try {
                    return sharedJSONDecoder().decode<QList<SlideDTO>>(*json);
                } catch (const json::DecodingError&) {
                }
            }
    }
    if (QFileInfo::exists(stem + QStringLiteral(".json"))) {
        if (auto json = readCachedFile(stem + QStringLiteral(".json"))) {
            try {
                return sharedJSONDecoder().decode<QList<SlideDTO>>(*json);
            } catch (const json::DecodingError&) {
            }
        }
    }
    return {};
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
    if (auto box = readCachedFile(stem + QStringLiteral(".enc"))) {
        if (auto plain = m_encryption.decrypt(*box)) {
            markUsed(presentationId);
            return plain;
        }
        cacheLog().error(decryptMessage, slideNumber, id);
    }
    return readCachedFile(stem + QStringLiteral(".webp"));
}

std::optional<QByteArray> LocalCacheManager::loadSlideImage(const QUuid& presentationId, qint64 slideNumber) const {
    return loadImageFile(presentationId, slideNumber, "Slides", u"Failed to decrypt slide image %ld for %s");
}

std::optional<QByteArray> LocalCacheManager::loadThumbnail(const QUuid& presentationId, qint64 slideNumber) const {
    return loadImageFile(presentationId, slideNumber, "Thumbnails", u"Failed to decrypt thumbnail %ld for %s");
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
    QFuture<QList<CachedSlideImages>> reading = QtConcurrent::run([encryption, slides, thumbnails, slideNumbers] {
        return QtConcurrent::blockingMapped<QList<CachedSlideImages>>(slideNumbers, [&](qint64 number) {
            const QString stem = slideFileStem(number);
            return CachedSlideImages{number, readSealedOrLegacyImage(*encryption, slides + stem),
                                     readSealedOrLegacyImage(*encryption, thumbnails + stem)};
        });
    });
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

void LocalCacheManager::deleteCache(const QUuid& presentationId) {
    if (m_root) {
        const QString id = upperUUIDString(presentationId);
        const QString metadata = folder("Metadata") + u'/';
        for (const QString& name : {id + QStringLiteral(".enc"), id + QStringLiteral(".json"),
                                    QStringLiteral("slides_") + id + QStringLiteral(".enc"),
                                    QStringLiteral("slides_") + id + QStringLiteral(".json")})
            QFile::remove(metadata + name);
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
