// Replay of the pending-operations queue at start and when the network comes back after a loss.
#include "TamveloMac/sync/CloudIngestionService.h"

#include "BackendClient/AuthClient.h"
#include "BackendClient/BackendClient.h"
#include "BackendClient/BackendError.h"
#include "BackendClient/StorageBucket.h"
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloCore/NetworkMonitor.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloData/ScriptsRepository.h"
#include "TamveloData/StorageURLBuilder.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sync/AssetUploader.h"
#include "TamveloMac/sync/IngestionSlideRenderer.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <QDir>
#include <QPdfDocument>
#include <QFileInfo>
#include <set>

namespace tamvelo {

namespace {

const Logger& replayLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("CloudIngestion"));
    return logger;
}

// The pages of a cached source PDF drawn again, in page order, for the slides of `rows`.
struct PictureRedraw {
    std::optional<QUrl> source;
    std::optional<AsyncStream<TamveloSlide>> pages;

    // The drawn slide numbered `number` (none once the pages have run out or past it).
    QCoro::Task<std::optional<TamveloSlide>> next(const QList<SlideDTO>& rows, qint64 number, CancellationToken token) {
        if (!pages) {
            std::vector<TamveloSlide> slides;
            for (const SlideDTO& row : rows) slides.push_back(TamveloSlide{QUuid::createUuid(), row.slideNumber, {}, {}, row.title, {}});
            pages = IngestionSlideRenderer::render(source->toLocalFile(), std::move(slides));
        }
        for (;;) {
            std::optional<TamveloSlide> drawn = co_await pages->next(token);
            if (!drawn || drawn->number > number) co_return std::nullopt;
            if (drawn->number == number) co_return drawn;
        }
    }
};

// One row per page of the PDF at `source`, for a deck whose slide list is lost.
QList<SlideDTO> slideRowsOf(const QUrl& source, const QUuid& id) {
    QPdfDocument document;
    if (document.load(source.toLocalFile()) != QPdfDocument::Error::None) return {};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<SlideDTO> rows;
    for (int page = 0; page < document.pageCount(); ++page) {
        SlideDTO row;
        row.id = QUuid::createUuid();
        row.presentationId = id;
        row.slideNumber = page + 1;
        row.createdAt = row.updatedAt = now;
        rows.append(row);
    }
    return rows;
}

}  // namespace

void CloudIngestionService::startNetworkObservation() {
    m_networkObservationTask.cancel();
    // Every await below passes through the service's lifetime, so nothing resumes into a
    // service that has gone.
    m_networkObservationTask = startTask([this](CancellationToken token) -> QCoro::Task<> {
        const CancellationToken owned = token.joined(m_lifetime.token());
        AsyncStream<bool> updates = m_networkMonitor->connectivityUpdates();
        // The first value is the state at start: work queued before sign-in (or before this
        // launch) goes up at once when the network is there. With nothing queued, start is
        // taken as connected, so only a later reconnection replays.
        bool previous = m_queue->pendingCount() == 0;
        while (std::optional<bool> connected = co_await updates.next(owned)) {
            if (*connected && !previous) {
                replayLog().info(u"Connected, processing pending operations");
                co_await m_lifetime.guard(processPendingOperations(owned));
                emit replayFinished();
            }
            previous = *connected;
        }
    });
}

QCoro::Task<> CloudIngestionService::processPendingOperations(CancellationToken token) {
    // One replay at a time: two would carry the same slides up side by side. One asked for
    // meanwhile joins the running one, which goes round again for the work that became due.
    if (m_replayTask.isFinished()) {
        m_replayTask = startTask([this](CancellationToken own) -> QCoro::Task<> {
            // A pass returns once this ends (the service's stop included) and touches nothing after.
            const CancellationToken pass = own.joined(m_lifetime.token());
            do {
                m_replayAgain = false;
                co_await replayPass(pass);
            } while (!pass.isCancelled() && m_replayAgain);
        });
    } else {
        m_replayAgain = true;
    }
    const TaskHandle replay = m_replayTask;
    // The caller's own stop ends the replay it started or joined as well.
    const CancellationToken::CallbackId stop = token.onCancel([replay] { replay.cancel(); });
    co_await replay.finished();
    token.removeCallback(stop);
}

void CloudIngestionService::replayWhenAsked() {
    connect(m_queue, &PendingOperationsQueue::replayAsked, this, [this] {
        m_askedReplayTask = startTask([this](CancellationToken) -> QCoro::Task<> {
            co_await m_lifetime.guard(processPendingOperations());
            emit replayFinished();
        });
    });
}

bool CloudIngestionService::isSignedInAs(const QUuid& userId) const {
    const std::optional<AuthUser> user = m_client->auth().currentUser();
    return user && user->id == userId;
}

std::optional<QUuid> CloudIngestionService::ownerOf(const PendingOperation& operation) const {
    if (operation.ownerId) return operation.ownerId;
    if (!operation.entityId) return std::nullopt;
    const std::optional<PresentationDTO> deck = m_cache->loadCachedPresentation(*operation.entityId);
    if (!deck || deck->userId.isNull()) return std::nullopt;
    return deck->userId;
}

QUuid CloudIngestionService::ownersSession(const PendingOperation& operation) const {
    const std::optional<QUuid> owner = ownerOf(operation);
    if (!owner || !isSignedInAs(*owner)) throw SessionEnded{};
    return *owner;
}

QCoro::Task<> CloudIngestionService::replayPass(CancellationToken token) {
    const QList<PendingOperation> snapshot = m_queue->pendingOperations();
    if (snapshot.isEmpty()) {
        replayLog().debug(u"No pending operations to process");
        co_return;
    }
    // Work is carried out only for the user who queued it, under that user's session: after a
    // switch of accounts, the previous user's decks must never land in the new user's library.
    const std::optional<AuthUser> user = m_client->auth().currentUser();
    if (!user) {
        replayLog().info(u"No signed-in user; pending operations wait");
        co_return;
    }
    const QUuid passUser = user->id;
    replayLog().info(u"Processing %ld pending operations", snapshot.size());
    // Decks whose create did not get through in this pass: their later work would only upload
    // files for a record that does not exist, so it waits, untried, for the next pass.
    std::set<QUuid> notCreated;
    for (const PendingOperation& operation : snapshot) {
        // Every await below ends with CancellationError once `token` has (the service gone
        // included): it is checked first, before anything of the service is touched.
        if (token.isCancelled()) co_return;
        // Gone since the pass began: its deck was deleted meanwhile.
        if (!m_queue->contains(operation)) continue;
        // The session changed (or ended) during the pass: the rest waits for its owner.
        if (!isSignedInAs(passUser)) {
            replayLog().info(u"The session changed; pending operations wait for their owner");
            co_return;
        }
        const std::optional<QUuid> owner = ownerOf(operation);
        if (!owner) {
            replayLog().error(u"Dropped pending operation without an owner: %s", upperUUIDString(operation.id));
            m_queue->remove(operation);
            continue;
        }
        // Another user's work waits for them, with its cached files; a deck still being
        // imported completes its own work (its delete waits inside for the import to end).
        if (*owner != passUser) continue;
        const bool deletes = operation.type == PendingOperationType::deletePresentation;
        if (operation.entityId && !deletes && !activeTask(*operation.entityId).isFinished()) continue;
        if (operation.entityId && notCreated.count(*operation.entityId)) {
            replayLog().info(u"Deferred operation %s until its presentation is created", upperUUIDString(operation.id));
            continue;
        }
        const bool creates = operation.type == PendingOperationType::createPresentation && operation.entityId;
        if (creates) notCreated.insert(*operation.entityId);
        if (m_queue->isGivenUp(operation)) {
            // A deck's upload stays, shown as failed, until the user retries or deletes it.
            if (operation.uploadsDeck()) continue;
            replayLog().error(u"Operation %s exceeded max retries, removing", upperUUIDString(operation.id));
            m_queue->remove(operation);
            continue;
        }
        // A deck's work ends with the deck: deleted meanwhile, its retry stops at once.
        const CancellationToken work =
            operation.entityId && !deletes ? token.joined(m_decks.of(*operation.entityId)) : token;
        try {
            co_await retryOperation(operation, work);
            if (token.isCancelled()) co_return;
            m_queue->complete(operation);
            if (creates) notCreated.erase(*operation.entityId);
        } catch (const CancellationError&) {
            if (token.isCancelled()) co_return;
            // Its deck was deleted: the deck's work is out of the queue; the pass goes on.
            continue;
        } catch (const SessionEnded&) {
            if (token.isCancelled()) co_return;
            replayLog().info(u"The session changed; pending operations wait for their owner");
            co_return;
        } catch (const WorkLost& lost) {
            if (token.isCancelled()) co_return;
            m_queue->giveUp(operation, lost.message);
        } catch (const std::exception& error) {
            if (token.isCancelled()) co_return;
            // Without a network nothing else gets through either, and no try is counted
            // against the work: the next reconnection replays it.
            if (isUnreachable(error)) {
                replayLog().info(u"Backend unreachable, pending operations wait");
                co_return;
            }
            // Nor is a try counted that failed because its owner's session is not the current
            // one any more (signed out, expired, another user's): the work waits for its owner.
            if (!isSignedInAs(*owner)) {
                replayLog().info(u"The session changed; pending operations wait for their owner");
                co_return;
            }
            m_queue->fail(operation, errorText(error));
        }
        // The deck's row shows what the backend holds once the last of its work is up, and
        // leaves its progress behind once its slides' turn is over.
        const bool deckDone = operation.entityId && operation.uploadsDeck() &&
                              (operation.type == PendingOperationType::uploadAssets || !m_queue->hasUploadsFor(*operation.entityId));
        if (deckDone) emit uploadEnded(*operation.entityId);
    }
}

QCoro::Task<> CloudIngestionService::retryDeletePresentation(PendingOperation operation) {
    if (!operation.entityId) co_return;
    const QUuid id = *operation.entityId;
    ownersSession(operation);
    // The deck's import may have its record on its way: that lands first, then goes.
    const TaskHandle importing = activeTask(id);
    co_await m_lifetime.guard(importing.finished());
    ownersSession(operation);
    const std::optional<PresentationDTO> there = co_await m_presentationsRepo.fetchOne(id);
    if (there) {
        ownersSession(operation);
        co_await m_presentationsRepo.softDelete(id);
    }
    // Whatever of it a quit left in the cache goes too.
    m_cache->deleteCache(id);
    replayLog().info(u"Deleted a presentation deleted here: %s", upperUUIDString(id));
}

QCoro::Task<> CloudIngestionService::retryOperation(PendingOperation operation, CancellationToken token) {
    ownersSession(operation);
    switch (operation.type) {
    case PendingOperationType::createPresentation: co_await retryCreatePresentation(operation, token); co_return;
    case PendingOperationType::deletePresentation: co_await retryDeletePresentation(operation); co_return;
    case PendingOperationType::uploadSource: co_await retrySourceUpload(operation, token); co_return;
    case PendingOperationType::uploadAssets: co_await retryAssetUpload(operation, token); co_return;
    case PendingOperationType::updateSlideNotes: co_await retryNotesSync(operation); co_return;
    case PendingOperationType::touchPresentation:
        if (operation.entityId) co_await m_presentationsRepo.touch(*operation.entityId);
        co_return;
    case PendingOperationType::starPresentation: co_await retryStar(operation); co_return;
    case PendingOperationType::updateScript: co_await retryScriptUpdate(operation); co_return;
    case PendingOperationType::updatePresentation:
    case PendingOperationType::createScript:
    case PendingOperationType::deleteScript: break;
    }
    replayLog().error(u"Unimplemented retry for operation type: %s", pendingOperationTypeName(operation.type));
}

QCoro::Task<> CloudIngestionService::retryCreatePresentation(PendingOperation operation, CancellationToken token) {
    if (!operation.entityId) co_return;
    const QUuid id = *operation.entityId;
    const std::optional<PresentationDTO> cached = m_cache->loadCachedPresentation(id);
    if (!cached) {
        replayLog().error(u"No cached presentation for %s", upperUUIDString(id));
        m_queue->remove(operation);
        co_return;
    }
    PresentationDTO::Insert insert;
    insert.userId = ownersSession(operation);
    insert.name = cached->name;
    insert.description = cached->description;
    insert.sourceFormat = cached->sourceFormat;
    insert.sourceStoragePath = cached->sourceStoragePath;
    insert.externalUrl = cached->externalUrl;
    insert.isStarred = cached->isStarred;
    // Not cut short by the deck's deletion: its queued delete then goes after the record.
    const PresentationDTO created = co_await createRow(id, insert);
    token.throwIfCancelled();
    m_cache->cachePresentation(created);
    replayLog().info(u"Retried create presentation successfully: %s", created.name);
}

std::optional<QString> CloudIngestionService::cachedSourcePath(const QString& path) const {
    const std::optional<QString> folder = m_cache->sourceFilesDirectory();
    if (!folder) return std::nullopt;
    const QString canonicalFolder = QFileInfo(*folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalFile.isEmpty()) return std::nullopt;
    if (QFileInfo(canonicalFile).path() != canonicalFolder) return std::nullopt;
    return canonicalFile;
}

QCoro::Task<> CloudIngestionService::retrySourceUpload(PendingOperation operation, CancellationToken token) {
    const std::optional<QString> url = operation.entityId ? operation.sourceUploadPath() : std::nullopt;
    if (!url) {
        replayLog().error(u"Invalid source upload operation, removing");
        m_queue->remove(operation);
        co_return;
    }
    if (!QFileInfo::exists(*url)) {
        // Nothing else holds the deck's source: the deck stays failed, never shown as whole.
        replayLog().error(u"Source file no longer exists: %s", *url);
        throw WorkLost{L10n::localized(QStringLiteral("error.import.fileNotFound"))};
    }
    const std::optional<QString> path = cachedSourcePath(*url);
    if (!path) {
        replayLog().error(u"Source file outside the cache, removing: %s", *url);
        m_queue->remove(operation);
        co_return;
    }
    const QUuid userId = ownersSession(operation);
    const QUuid id = *operation.entityId;
    const QString storagePath = co_await m_assetUploader->uploadSource(QUrl::fromLocalFile(*path), userId, id, token);
    token.throwIfCancelled();
    ownersSession(operation);
    PresentationDTO::Update update;
    update.sourceStoragePath = storagePath;
    PresentationsRepository presentations(*m_client, token);
    const PresentationDTO row = co_await presentations.update(id, update);
    m_cache->cachePresentation(row);
    replayLog().info(u"Retried source upload successfully for %s", upperUUIDString(id));
}

QCoro::Task<> CloudIngestionService::retryAssetUpload(PendingOperation operation, CancellationToken token) {
    if (!operation.entityId) co_return;
    const QUuid id = *operation.entityId;
    QList<SlideDTO> cached = m_cache->loadCachedSlides(id);
    const std::optional<QUrl> source = m_cache->cachedSourceFileURL(id, QStringLiteral("pdf"));
    if (cached.isEmpty()) {
        // The slide list is gone (an old fault wrote an empty one over it): it is drawn again
        // from the stored source; without one, the deck is shown as failed, never emptied.
        cached = source ? slideRowsOf(*source, id) : QList<SlideDTO>();
        if (cached.isEmpty()) {
            replayLog().error(u"No cached slides found for %s", upperUUIDString(id));
            throw WorkLost{L10n::Sync::slidesLost()};
        }
        replayLog().info(u"Slide list of %s drawn again from its source", upperUUIDString(id));
        m_cache->cacheSlides(cached, id);
    }
    const bool pictured = co_await slidesArePictures(id, token);
    token.throwIfCancelled();
    const QUuid userId = ownersSession(operation);
    // What an earlier run stored whole is not sent again: a long deck cut short at every start
    // still gets up, a part at a time.
    const std::set<qint64> landed = co_await storedSlideNumbers(userId, id, token);
    token.throwIfCancelled();
    QList<SlideDTO> unsent = cached;
    unsent.removeIf([&](const SlideDTO& row) { return landed.count(row.slideNumber) > 0; });
    // Each slide's pictures are read as it goes up, so a long deck is never in memory whole.
    auto rows = std::make_shared<const QList<SlideDTO>>(cached);
    auto sending = std::make_shared<const QList<SlideDTO>>(unsent);
    auto index = std::make_shared<qsizetype>(0);
    auto withImages = std::make_shared<std::set<qint64>>();
    auto withoutPicture = std::make_shared<std::set<qint64>>();
    LocalCacheManager* cache = m_cache;
    // An import the program quit part-way had not drawn every page: those still missing are
    // drawn again, in order, from the cached source.
    auto redraw = std::make_shared<PictureRedraw>(PictureRedraw{source, {}});
    // Called by the uploader while this retry runs; `token` ends with the service too, so
    // after each await it is checked before anything of the service is touched.
    AssetUploader::SlideSource next = [this, operation, cache, id, rows, sending, index, withImages, withoutPicture,
                                       pictured, redraw, token]() -> QCoro::Task<std::optional<TamveloSlide>> {
        token.throwIfCancelled();
        if (*index >= sending->size()) co_return std::nullopt;
        ownersSession(operation);
        const SlideDTO row = (*sending)[(*index)++];
        const QList<qint64> numbers{row.slideNumber};
        std::map<qint64, CachedSlideImages> images = co_await cache->loadAllSlideImages(id, numbers);
        token.throwIfCancelled();
        CachedSlideImages& found = images[row.slideNumber];
        if (!found.imageData && redraw->source) {
            std::optional<TamveloSlide> drawn = co_await redraw->next(*rows, row.slideNumber, token);
            token.throwIfCancelled();
            if (drawn && drawn->imageData) cache->saveSlideImage(*drawn->imageData, id, row.slideNumber);
            if (drawn && drawn->thumbnailData) cache->saveThumbnail(*drawn->thumbnailData, id, row.slideNumber);
            if (drawn) found = CachedSlideImages{row.slideNumber, drawn->imageData, drawn->thumbnailData};
        }
        if (found.imageData || found.thumbnailData) withImages->insert(row.slideNumber);
        if (pictured && !found.imageData) withoutPicture->insert(row.slideNumber);
        TamveloSlide slide{QUuid::createUuid(), row.slideNumber, std::move(found.imageData),
                           std::move(found.thumbnailData), row.title, std::nullopt};
        co_return slide;
    };
    const qint64 total = unsent.size();
    const double share = cached.isEmpty() ? 1.0 : double(total) / double(cached.size());
    // The uploader reports only between its checks of `token`, while the service is there.
    const AssetUploader::ProgressCallback progress = [this, id, share](const QString&, double fraction) {
        emit uploadProgress(id, 1.0 - share + share * fraction);
    };
    AssetUploader::Paths paths = co_await m_assetUploader->uploadAssets(std::move(next), total, userId, id, progress, token);
    token.throwIfCancelled();
    ownersSession(operation);
    for (const qint64 number : landed) {
        paths.slidePaths[number] = StorageURLBuilder::slidePath(userId, id, int(number), SlideImageExtension::jpg);
        paths.thumbnailPaths[number] = StorageURLBuilder::thumbnailPath(userId, id, int(number), SlideImageExtension::jpg);
    }

    // Rows that exist get their paths; missing ones (a deck imported offline) are created,
    // so a second run never duplicates a slide. Those requests end with the deck too.
    SlidesRepository slides(*m_client, token);
    const QList<SlideDTO> existing = co_await slides.fetchSlides(id);
    std::set<qint64> existingNumbers;
    for (const SlideDTO& row : existing) existingNumbers.insert(row.slideNumber);
    QList<SlideDTO::Insert> missing;
    for (const SlideDTO& row : cached) {
        const auto image = paths.slidePaths.find(row.slideNumber);
        const auto thumbnail = paths.thumbnailPaths.find(row.slideNumber);
        if (existingNumbers.count(row.slideNumber)) {
            if (image != paths.slidePaths.end() && thumbnail != paths.thumbnailPaths.end())
                co_await slides.updateSlidePaths(id, row.slideNumber, image->second, thumbnail->second);
            continue;
        }
        SlideDTO::Insert insert;
        insert.presentationId = id;
        insert.slideNumber = row.slideNumber;
        insert.title = row.title;
        insert.notes = row.notes;
        if (image != paths.slidePaths.end()) insert.fullImagePath = image->second;
        if (thumbnail != paths.thumbnailPaths.end()) insert.thumbnailPath = thumbnail->second;
        missing.append(std::move(insert));
        existingNumbers.insert(row.slideNumber);
    }
    if (!missing.isEmpty()) co_await slides.createSlides(missing);
    const QList<SlideDTO> stored = co_await slides.fetchSlides(id);
    m_cache->cacheSlides(stored, id);
    // A slide whose cached picture did not get up stays queued for the next replay.
    for (qint64 number : paths.failedSlideNumbers)
        if (withImages->count(number)) throw RepositoryError::uploadFailed(QStringLiteral("slide %1").arg(number));
    // A slide without its picture is a failure, never a deck shown as whole: with the source
    // there, the next try draws it again; without, nothing can.
    if (!withoutPicture->empty()) {
        replayLog().error(u"%ld slides of %s have no picture", qint64(withoutPicture->size()), upperUUIDString(id));
        if (!source) throw WorkLost{L10n::Sync::slidesLost()};
        throw RepositoryError::uploadFailed(QStringLiteral("slide %1").arg(*withoutPicture->begin()));
    }
    replayLog().info(u"Retried asset upload successfully for %s", upperUUIDString(id));
}

QCoro::Task<std::set<qint64>> CloudIngestionService::storedSlideNumbers(QUuid userId, QUuid id, CancellationToken token) {
    const auto folderOf = [](const QString& path) { return path.left(path.lastIndexOf(u'/')); };
    const QStringList folders{folderOf(StorageURLBuilder::slidePath(userId, id, 1, SlideImageExtension::jpg)),
                              folderOf(StorageURLBuilder::thumbnailPath(userId, id, 1, SlideImageExtension::jpg))};
    const StorageBucket assets = m_client->storage().from(QString(Bucket::presentationAssets));
    std::map<qint64, int> stored;  // slide number: how many of its two files are there
    for (const QString& folder : folders) {
        SearchOptions options;
        options.limit = 1000;
        for (;;) {
            const QList<FileObject> page = co_await assets.list(folder, options, token);
            for (const FileObject& object : page) {
                // "007.jpg": the slide's number, then the extension the uploader writes.
                bool isNumber = false;
                const qint64 number = object.name.section(u'.', 0, 0).toLongLong(&isNumber);
                if (!object.isFolder() && object.name.endsWith(QLatin1String(".jpg")) && isNumber) ++stored[number];
            }
            if (page.size() < options.limit) break;
            options.offset += options.limit;
        }
    }
    std::set<qint64> whole;
    for (const auto& [number, files] : stored)
        if (files == 2) whole.insert(number);
    co_return whole;
}

QCoro::Task<bool> CloudIngestionService::slidesArePictures(QUuid id, CancellationToken token) {
    std::optional<PresentationDTO> record = m_cache->loadCachedPresentation(id);
    // A copy the backend made may not be cached yet.
    if (!record) {
        PresentationsRepository presentations(*m_client, token);
        std::optional<PresentationDTO> fetched = co_await presentations.fetchOne(id);
        record = std::move(fetched);
    }
    co_return !record || (record->sourceFormat != SourceFormatDTO::pptx && record->sourceFormat != SourceFormatDTO::keynote);
}

QCoro::Task<> CloudIngestionService::retryNotesSync(PendingOperation operation) {
    if (!operation.entityId || !operation.payload) co_return;
    NotePayload payload;
    try {
        payload = json::platformJSONDecoder().decode<NotePayload>(*operation.payload);
    } catch (const json::DecodingError&) {
        replayLog().error(u"Invalid notes payload, removing operation");
        m_queue->remove(operation);
        co_return;
    }
    co_await m_slidesRepo.updateNotes(*operation.entityId, payload.slideNumber, payload.notes);
    replayLog().info(u"Retried notes sync successfully for slide %ld", payload.slideNumber);
}

QCoro::Task<> CloudIngestionService::retryStar(PendingOperation operation) {
    if (!operation.entityId) co_return;
    if (operation.payload) {
        // The state the user chose: replaying it twice, or after another device changed it,
        // still ends where the user left it.
        const auto payload = json::platformJSONDecoder().decode<StarPayload>(*operation.payload);
        PresentationDTO::Update update;
        update.isStarred = payload.isStarred;
        co_await m_presentationsRepo.update(*operation.entityId, update);
        co_return;
    }
    co_await m_presentationsRepo.toggleStar(*operation.entityId);
}

QCoro::Task<> CloudIngestionService::retryScriptUpdate(PendingOperation operation) {
    if (!operation.entityId || !operation.payload) co_return;
    const ScriptDTO::Update update = sharedJSONDecoder().decode<ScriptDTO::Update>(*operation.payload);
    ScriptsRepository scripts(*m_client, m_lifetime.token());
    co_await scripts.update(*operation.entityId, update);
}

}  // namespace tamvelo
