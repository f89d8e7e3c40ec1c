#include "TamveloMac/sync/CloudIngestionService.h"

#include "BackendClient/AuthClient.h"
#include "BackendClient/BackendClient.h"
#include "BackendClient/BackendError.h"
#include "Platform/Log.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloCore/NetworkMonitor.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloMac/sync/AssetUploader.h"
#include "TamveloMac/sync/IngestionSlideRenderer.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <QFileInfo>
#include <set>

namespace tamvelo {

namespace {

const Logger& ingestionLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("CloudIngestion"));
    return logger;
}

SourceFormatDTO storedFormat(SourceFormat format) {
    switch (format) {
    case SourceFormat::pptx: return SourceFormatDTO::pptx;
    case SourceFormat::keynote: return SourceFormatDTO::keynote;
    case SourceFormat::pdf: break;
    }
    return SourceFormatDTO::pdf;
}

bool opensInExternalApp(SourceFormat format) { return format == SourceFormat::pptx || format == SourceFormat::keynote; }

// The PDF the slides are drawn from: the imported file, else the deck's own location.
std::optional<QString> pdfToRender(const TamveloPresentation& presentation, const std::optional<QUrl>& source) {
    if (presentation.sourceFormat != SourceFormat::pdf) return std::nullopt;
    const std::optional<QUrl> location = source ? source : presentation.sourceURL;
    if (!location || !location->isLocalFile() || !QFileInfo::exists(location->toLocalFile())) return std::nullopt;
    // Slides that already carry their pictures need no drawing.
    for (const TamveloSlide& slide : presentation.slides)
        if (slide.imageData) return std::nullopt;
    return location->toLocalFile();
}

// The record kept in the cache for a deck whose own row is not known to be in the backend.
PresentationDTO localRecord(const TamveloPresentation& presentation, const QUuid& ownerId) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    PresentationDTO record;
    record.id = presentation.id;
    record.userId = ownerId;
    record.name = presentation.name;
    record.sourceFormat = storedFormat(presentation.sourceFormat);
    record.slideCount = presentation.slideCount();
    record.createdAt = presentation.createdAt.isValid() ? presentation.createdAt : now;
    record.updatedAt = now;
    record.lastAccessedAt = now;
    return record;
}

// The deck's slide list as a queued upload reads it back from the cache.
QList<SlideDTO> slideList(const TamveloPresentation& presentation, const QUuid& id) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<SlideDTO> rows;
    for (const TamveloSlide& slide : presentation.slides) {
        SlideDTO row;
        row.id = slide.id.isNull() ? QUuid::createUuid() : slide.id;
        row.presentationId = id;
        row.slideNumber = slide.number;
        row.title = slide.title;
        row.notes = presentation.notesFor(slide.number);
        row.createdAt = row.updatedAt = now;
        rows.append(row);
    }
    return rows;
}

}  // namespace

// A request that never reached the backend: the network went away under a valid session.
bool CloudIngestionService::isUnreachable(const std::exception& error) {
    const auto* backend = dynamic_cast<const BackendError*>(&error);
    return backend && backend->kind() == BackendError::Kind::Transport;
}

QString CloudIngestionService::errorText(const std::exception& error) {
    if (const auto* described = dynamic_cast<const Error*>(&error)) return described->localizedDescription();
    return QString::fromUtf8(error.what());
}

QString IngestionState::name() const {
    switch (kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::creatingRecord: return QStringLiteral("creatingRecord");
    case Kind::uploadingSource: return QStringLiteral("uploadingSource");
    case Kind::uploadingAssets: return QStringLiteral("uploadingAssets");
    case Kind::insertingSlides: return QStringLiteral("insertingSlides");
    case Kind::synced: return QStringLiteral("synced");
    case Kind::failed: return QStringLiteral("failed");
    case Kind::offline: return QStringLiteral("offline");
    }
    return {};
}

CloudIngestionService::CloudIngestionService(BackendClient& client, LocalCacheManager& cache,
                                             PendingOperationsQueue& queue,
                                             std::unique_ptr<NetworkMonitor> networkMonitor, QObject* parent)
    : QObject(parent),
      m_client(&client),
      m_cache(&cache),
      m_queue(&queue),
      m_presentationsRepo(client, m_lifetime.token()),
      m_slidesRepo(client, m_lifetime.token()),
      m_assetUploader(std::make_unique<AssetUploader>(client)),
      m_networkMonitor(std::move(networkMonitor)) {
    startNetworkObservation();
    replayWhenAsked();
    connect(m_queue, &PendingOperationsQueue::deckDeleted, this, [this](const QUuid& id) { m_decks.end(id); });
}

CloudIngestionService::~CloudIngestionService() {
    m_lifetime.end();
    m_networkObservationTask.cancel();
    m_askedReplayTask.cancel();
    m_replayTask.cancel();
    for (const auto& [id, task] : m_activeTasks) task.cancel();
}

QCoro::Task<> CloudIngestionService::shutDown() {
    m_lifetime.end();
    std::vector<TaskHandle> running{m_networkObservationTask, m_askedReplayTask, m_replayTask};
    for (const auto& [id, task] : m_activeTasks) running.push_back(task);
    for (const TaskHandle& task : running) task.cancel();
    for (const TaskHandle& task : running) co_await task.finished();
}

void CloudIngestionService::setState(IngestionState state) {
    if (m_state == state) return;
    m_state = std::move(state);
    emit stateChanged();
}

TaskHandle CloudIngestionService::activeTask(const QUuid& presentationId) const {
    const auto found = m_activeTasks.find(presentationId);
    return found == m_activeTasks.end() ? TaskHandle() : found->second;
}

void CloudIngestionService::ingest(const TamveloPresentation& presentation, std::optional<QUrl> sourceLocation) {
    if (auto running = m_activeTasks.find(presentation.id); running != m_activeTasks.end()) running->second.cancel();
    // The body starts at once, while the service is there; every wait after that is tied to
    // the deck's lifetime (which ends with the service's, and with the deck's deletion) as well
    // as to the task's own cancellation.
    const CancellationToken deck = m_decks.of(presentation.id);
    m_activeTasks[presentation.id] =
        startTask([this, deck, presentation, sourceLocation](CancellationToken token) -> QCoro::Task<> {
            const CancellationToken owned = token.joined(deck);
            co_await performIngestion(presentation, sourceLocation, owned);
        });
}

QCoro::Task<std::optional<QUuid>> CloudIngestionService::currentUserId() {
    const CancellationToken lifetime = m_lifetime.token();
    const AuthSession session = co_await m_client->auth().session(lifetime);
    if (session.user.id.isNull()) co_return std::nullopt;
    co_return session.user.id;
}

QCoro::Task<> CloudIngestionService::performIngestion(TamveloPresentation presentation, std::optional<QUrl> source,
                                                      CancellationToken token) {
    const QUuid localId = presentation.id;
    std::optional<QUuid> userId;
    bool offline = !m_networkMonitor->isConnected();
    if (!offline) {
        const TaskOutcome<std::optional<QUuid>> signedIn = co_await m_lifetime.attempt(currentUserId());
        offline = !signedIn.succeeded();
        if (signedIn.value) userId = *signedIn.value;
    }
    // Deleted meanwhile: nothing of it is kept or queued.
    token.throwIfCancelled();
    if (offline) {
        setState(IngestionState::make(IngestionState::Kind::offline));
        co_await queueOffline(std::move(presentation), std::move(source));
        if (!token.isCancelled()) m_activeTasks.erase(localId);
        co_return;
    }
    if (!userId) {
        setState(IngestionState::make(IngestionState::Kind::failed, 0, 0, 0, L10n::Errors::notSignedIn()));
        m_activeTasks.erase(presentation.id);
        co_return;
    }
    // Each step stays queued until it has landed, so that a quit (or a crash) part-way leaves a
    // deck that the next start finishes from the cache, never one silently without its slides.
    StoringWork due = queueUntilStored(presentation, source, *userId);
    // Listed at once, marked as uploading, not only once all of it has landed.
    emit queuedForLater();
    token.throwIfCancelled();
    const TaskOutcome<QUuid> created = co_await m_lifetime.attempt(createRecord(presentation, *userId, token));
    if (!created.succeeded()) {
        bool unreachable = false;
        bool cancelled = token.isCancelled();
        try {
            std::rethrow_exception(created.failure);
        } catch (const std::exception& error) {
            cancelled = cancelled || dynamic_cast<const CancellationError*>(&error);
            unreachable = isUnreachable(error) && !cancelled;
            if (!unreachable) handleFailure(presentation, error, cancelled);
        }
        // A refused deck leaves nothing behind; a cancelled one is finished by a later replay.
        if (!unreachable && !cancelled) dropStoringWork(due, localId);
        if (!unreachable) co_return;
        // The session was still valid but the network is not: the deck waits for later, with
        // its work already queued, instead of failing the import.
        setState(IngestionState::make(IngestionState::Kind::offline));
        co_await keepForLater(std::move(presentation), std::move(source), localId, *userId, KeptWork::pictures);
        if (!token.isCancelled()) m_activeTasks.erase(localId);
        co_return;
    }
    const QUuid recordId = *created.value;
    if (due.create) m_queue->complete(*due.create);
    // From here on the record exists: whatever does not get up is kept and queued under its id.
    const TaskOutcome<StillPending> uploaded =
        co_await m_lifetime.attempt(uploadFiles(presentation, source, *userId, recordId, due, token));
    bool sourcePending = uploaded.value && uploaded.value->source;
    std::set<qint64> slidesPending = uploaded.value ? uploaded.value->slides : std::set<qint64>{};
    if (!uploaded.succeeded()) {
        try {
            std::rethrow_exception(uploaded.failure);
        } catch (const std::exception& error) {
            if (token.isCancelled() || dynamic_cast<const CancellationError*>(&error)) {
                handleFailure(presentation, error, true);
                co_return;
            }
            ingestionLog().error(u"Slide upload failed, queuing: %@", errorText(error));
        }
        co_await keepForLater(presentation, source, recordId, *userId, KeptWork::pictures);
        for (const TamveloSlide& slide : presentation.slides) slidesPending.insert(slide.number);
    } else if (slidesPending.empty() && due.slides) {
        m_queue->complete(*due.slides);
    }
    if (!slidesPending.empty() || sourcePending) {
        const QString message = !slidesPending.empty()
                                    ? L10n::Sync::slidesUploadPending(qint64(slidesPending.size()), presentation.slideCount())
                                    : L10n::Sync::sourceUploadPending();
        setState(IngestionState::make(IngestionState::Kind::failed, 0, 0, 0, message));
        m_lastSyncedPresentationId = recordId;
        emit lastSyncedPresentationIdChanged();
    } else {
        handleSuccess(presentation, recordId);
    }
    emit uploadEnded(recordId);
    if (!token.isCancelled()) m_activeTasks.erase(localId);
}

QCoro::Task<CloudIngestionService::StillPending> CloudIngestionService::uploadFiles(
    const TamveloPresentation& presentation, std::optional<QUrl> source, QUuid userId, QUuid recordId, StoringWork due,
    CancellationToken token) {
    StillPending pending;
    if (source) {
        const bool stored = co_await uploadSource(*source, userId, recordId, token);
        pending.source = !stored;
        if (stored && due.source) m_queue->complete(*due.source);
    }
    std::set<qint64> slides = co_await uploadSlides(presentation, source, userId, recordId, token);
    pending.slides = std::move(slides);
    co_return pending;
}

QCoro::Task<QUuid> CloudIngestionService::createRecord(const TamveloPresentation& presentation, QUuid userId,
                                                      CancellationToken token) {
    setState(IngestionState::make(IngestionState::Kind::creatingRecord));
    PresentationDTO::Insert insert;
    insert.userId = userId;
    insert.name = presentation.name;
    insert.sourceFormat = storedFormat(presentation.sourceFormat);
    const PresentationDTO row = co_await createRow(presentation.id, insert);
    token.throwIfCancelled();
    m_cache->cachePresentation(row);
    co_return row.id;
}

QCoro::Task<PresentationDTO> CloudIngestionService::createRow(QUuid id, PresentationDTO::Insert insert) {
    insert.id = id;
    std::optional<PresentationDTO> created;
    try {
        created = co_await m_presentationsRepo.create(insert);
    } catch (const BackendError& error) {
        if (error.kind() != BackendError::Kind::HttpStatus || error.status() != 409) throw;
    }
    if (!created) {
        // Already there: an earlier attempt reached the backend but its answer did not come back.
        created = co_await m_presentationsRepo.fetchOne(id);
        if (!created) throw RepositoryError::unknown();
    }
    PresentationDTO row = std::move(*created);
    co_return co_await keepNameGivenWhileCreating(std::move(row));
}

QCoro::Task<PresentationDTO> CloudIngestionService::keepNameGivenWhileCreating(PresentationDTO created) {
    // The deck was renamed here while its record was on its way, under the name it had then.
    const std::optional<PresentationDTO> local = m_cache->loadCachedPresentation(created.id);
    if (!local || local->name == created.name) co_return created;
    PresentationDTO::Update rename;
    rename.name = local->name;
    co_return co_await m_presentationsRepo.update(created.id, rename);
}

QCoro::Task<bool> CloudIngestionService::uploadSource(QUrl source, QUuid userId, QUuid recordId,
                                                     CancellationToken token) {
    setState(IngestionState::make(IngestionState::Kind::uploadingSource, 0.0));
    try {
        const QString path = co_await m_assetUploader->uploadSource(source, userId, recordId, token);
        token.throwIfCancelled();
        PresentationDTO::Update update;
        update.sourceStoragePath = path;
        PresentationsRepository presentations(*m_client, token);
        co_await presentations.update(recordId, update);
        try {
            m_cache->cacheSourceFile(source, recordId);
        } catch (const Error&) {
        }
        co_return true;
    } catch (const CancellationError&) {
        throw;
    } catch (const Error& error) {
        // Its queued upload stays for the next replay.
        ingestionLog().error(u"Source upload failed, queuing: %@", error.localizedDescription());
    }
    co_return false;
}

std::optional<PendingOperation> CloudIngestionService::queueSourceUpload(const QUrl& source, const QUuid& id,
                                                                         const QUuid& ownerId) {
    // A queued upload reads only the cache's own copy, never a path from elsewhere.
    try {
        m_cache->cacheSourceFile(source, id);
    } catch (const Error& error) {
        ingestionLog().error(u"Cannot keep the source file for a later upload: %@", error.localizedDescription());
        return std::nullopt;
    }
    const auto copy = m_cache->cachedSourceFileURL(id, QFileInfo(source.path()).suffix());
    if (!copy) return std::nullopt;
    PendingOperation operation = PendingOperation::makeSourceUpload(id, *copy, ownerId);
    m_queue->enqueue(operation);
    return operation;
}

CloudIngestionService::StoringWork CloudIngestionService::queueUntilStored(const TamveloPresentation& presentation,
                                                                           const std::optional<QUrl>& source,
                                                                           const QUuid& ownerId) {
    const QUuid id = presentation.id;
    m_cache->cachePresentation(localRecord(presentation, ownerId));
    m_cache->cacheSlides(slideList(presentation, id), id);
    StoringWork due;
    due.create = PendingOperation::make(PendingOperationType::createPresentation, id, std::nullopt, ownerId);
    m_queue->enqueue(*due.create);
    if (source) due.source = queueSourceUpload(*source, id, ownerId);
    due.slides = PendingOperation::make(PendingOperationType::uploadAssets, id, std::nullopt, ownerId);
    m_queue->enqueue(*due.slides);
    // On disk at once: the program may be quit, or die, before the queue's own save comes.
    m_queue->flush();
    return due;
}

void CloudIngestionService::dropStoringWork(const StoringWork& due, const QUuid& id) {
    for (const std::optional<PendingOperation>& step : {due.create, due.source, due.slides})
        if (step) m_queue->remove(*step);
    m_cache->deleteCache(id);
}

QCoro::Task<std::set<qint64>> CloudIngestionService::uploadSlides(const TamveloPresentation& presentation,
                                                                   std::optional<QUrl> source, QUuid userId,
                                                                   QUuid recordId, CancellationToken token) {
    token.throwIfCancelled();
    if (opensInExternalApp(presentation.sourceFormat)) {
        co_await insertSlides(presentation, recordId, {}, {}, false, token);
        co_return std::set<qint64>{};
    }
    const qint64 total = presentation.slideCount();
    setState(IngestionState::make(IngestionState::Kind::uploadingAssets, 0.0, 0, total));
    LocalCacheManager* cache = m_cache;
    auto thumbnails = std::make_shared<std::map<qint64, QByteArray>>();
    AssetUploader::SlideSource next;
    if (const auto pdf = pdfToRender(presentation, source)) {
        auto stream = std::make_shared<AsyncStream<TamveloSlide>>(IngestionSlideRenderer::render(*pdf, presentation.slides));
        next = [stream, token]() -> QCoro::Task<std::optional<TamveloSlide>> { co_return co_await stream->next(token); };
    } else {
        auto slides = std::make_shared<std::vector<TamveloSlide>>(presentation.slides);
        auto index = std::make_shared<std::size_t>(0);
        next = [slides, index]() -> QCoro::Task<std::optional<TamveloSlide>> {
            if (*index >= slides->size()) co_return std::nullopt;
            co_return (*slides)[(*index)++];
        };
    }
    // Pictures go into the cache as they pass: the library shows them without a download, and a
    // slide whose upload fails goes up later from there.
    AssetUploader::SlideSource caching = [next, cache, recordId, token]() -> QCoro::Task<std::optional<TamveloSlide>> {
        std::optional<TamveloSlide> slide = co_await next();
        token.throwIfCancelled();
        if (!slide) co_return slide;
        if (slide->imageData) cache->saveSlideImage(*slide->imageData, recordId, slide->number);
        if (slide->thumbnailData) cache->saveThumbnail(*slide->thumbnailData, recordId, slide->number);
        co_return slide;
    };
    const AssetUploader::ProgressCallback progress = [this, total, recordId](const QString&, double fraction) {
        // Reports come on the main thread between uploads; applied at once, none can arrive
        // after the run has moved on. The uploader checks `token` (which ends with the service)
        // after each of its awaits, before it reports.
        const qint64 current = qint64(double(total) * fraction);
        setState(IngestionState::make(IngestionState::Kind::uploadingAssets, fraction, current, total));
        emit uploadProgress(recordId, fraction);
    };
    const AssetUploader::Paths paths =
        co_await m_assetUploader->uploadAssets(caching, total, userId, recordId, progress, token);
    token.throwIfCancelled();
    co_await insertSlides(presentation, recordId, paths.slidePaths, paths.thumbnailPaths, true, token);
    co_return std::set<qint64>(paths.failedSlideNumbers.begin(), paths.failedSlideNumbers.end());
}

QCoro::Task<> CloudIngestionService::insertSlides(const TamveloPresentation& presentation, QUuid recordId,
                                                  const std::map<qint64, QString>& slidePaths,
                                                  const std::map<qint64, QString>& thumbnailPaths, bool withPaths,
                                                  CancellationToken token) {
    setState(IngestionState::make(IngestionState::Kind::insertingSlides));
    QList<SlideDTO::Insert> inserts;
    for (const TamveloSlide& slide : presentation.slides) {
        SlideDTO::Insert insert;
        insert.presentationId = recordId;
        insert.slideNumber = slide.number;
        insert.title = slide.title;
        insert.notes = presentation.notesFor(slide.number);
        if (withPaths) {
            if (auto found = thumbnailPaths.find(slide.number); found != thumbnailPaths.end()) insert.thumbnailPath = found->second;
            if (auto found = slidePaths.find(slide.number); found != slidePaths.end()) insert.fullImagePath = found->second;
        }
        inserts.append(std::move(insert));
    }
    SlidesRepository slides(*m_client, token);
    const QList<SlideDTO> rows = co_await slides.createSlides(inserts);
    m_cache->cacheSlides(rows, recordId);
    // Thumbnails the deck brought with it; drawn ones were cached on their way up.
    for (const TamveloSlide& slide : presentation.slides)
        if (slide.thumbnailData) m_cache->saveThumbnail(*slide.thumbnailData, recordId, slide.number);
    if (withPaths) ingestionLog().debug(u"Inserted %ld slides", rows.size());
    else ingestionLog().debug(u"Inserted %ld external slide placeholders", rows.size());
}

void CloudIngestionService::handleSuccess(const TamveloPresentation& presentation, QUuid recordId) {
    setState(IngestionState::make(IngestionState::Kind::synced));
    m_lastSyncedPresentationId = recordId;
    emit lastSyncedPresentationIdChanged();
    ingestionLog().info(u"Successfully ingested presentation: %s", presentation.name);
}

void CloudIngestionService::handleFailure(const TamveloPresentation& presentation, const std::exception& error,
                                          bool cancelled) {
    if (cancelled || dynamic_cast<const CancellationError*>(&error)) {
        setState(IngestionState::make(IngestionState::Kind::idle));
    } else {
        const auto* described = dynamic_cast<const Error*>(&error);
        QString message = described ? described->localizedDescription() : QString();
        if (message.isEmpty()) message = L10n::Errors::repositoryUnknown();
        setState(IngestionState::make(IngestionState::Kind::failed, 0, 0, 0, message));
        ingestionLog().error(u"Ingestion failed: %@", message);
    }
    // A replaced run must not remove the entry of the run that replaced it.
    if (auto found = m_activeTasks.find(presentation.id); found != m_activeTasks.end() && found->second.isCancelled() == cancelled)
        m_activeTasks.erase(found);
}

QCoro::Task<> CloudIngestionService::queueOffline(TamveloPresentation presentation, std::optional<QUrl> source) {
    const std::optional<AuthUser> user = m_client->auth().currentUser();
    if (!user) {
        ingestionLog().error(u"Cannot queue offline: user not authenticated");
        co_return;
    }
    const QUuid localId = presentation.id;
    m_cache->cachePresentation(localRecord(presentation, user->id));
    co_await keepForLater(std::move(presentation), std::move(source), localId, user->id, KeptWork::everything);
}

QCoro::Task<> CloudIngestionService::keepForLater(TamveloPresentation presentation, std::optional<QUrl> source, QUuid id,
                                                  QUuid ownerId, KeptWork work) {
    // Ends with the deck: a deck deleted while its pictures are drawn keeps none of them.
    const CancellationToken deck = m_decks.of(id);
    deck.throwIfCancelled();
    // Keep what the later upload needs in the cache: a queued upload reads nothing else.
    std::optional<QUrl> cachedSource;
    if (source && work == KeptWork::everything) {
        try {
            m_cache->cacheSourceFile(*source, id);
            cachedSource = m_cache->cachedSourceFileURL(id, QFileInfo(source->path()).suffix());
        } catch (const Error& error) {
            ingestionLog().error(u"Cannot keep the source file for a later upload: %@", error.localizedDescription());
        }
    }
    m_cache->cacheSlides(slideList(presentation, id), id);
    if (const auto pdf = pdfToRender(presentation, source)) {
        AsyncStream<TamveloSlide> stream = IngestionSlideRenderer::render(*pdf, presentation.slides);
        while (std::optional<TamveloSlide> slide = co_await stream.next(deck)) {
            if (slide->imageData) m_cache->saveSlideImage(*slide->imageData, id, slide->number);
            if (slide->thumbnailData) m_cache->saveThumbnail(*slide->thumbnailData, id, slide->number);
        }
    } else {
        for (const TamveloSlide& slide : presentation.slides) {
            if (slide.imageData) m_cache->saveSlideImage(*slide.imageData, id, slide.number);
            if (slide.thumbnailData) m_cache->saveThumbnail(*slide.thumbnailData, id, slide.number);
        }
    }
    if (work == KeptWork::everything) {
        m_queue->enqueue(PendingOperation::make(PendingOperationType::createPresentation, id, std::nullopt, ownerId));
        if (cachedSource) m_queue->enqueue(PendingOperation::makeSourceUpload(id, *cachedSource, ownerId));
        m_queue->enqueue(PendingOperation::make(PendingOperationType::uploadAssets, id, std::nullopt, ownerId));
    }
    ingestionLog().info(u"Queued presentation for later sync: %s", presentation.name);
    emit queuedForLater();
}

}  // namespace tamvelo
