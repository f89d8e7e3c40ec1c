#pragma once
// Turns a deck imported into the built-in viewer into a presentation of the signed-in user's
// backend library: record (under the deck's own id), source file, slide images and thumbnails
// in storage, slide rows, and a local copy in the cache. Each of those steps is queued (with
// what it needs kept in the cache) before the first request and completed as it lands, so an
// import cut short by a quit is finished by the next start's replay. Offline it caches the deck (record,
// slide list, images, thumbnails, source copy) under its local id and queues the work; it
// replays the queue, oldest first, as soon as it starts connected (at sign-in) and whenever the
// network comes back after a loss. A deck's work (its import, the replay of its queued work)
// ends the moment the deck is deleted, and queued work goes up only for the user who queued
// it, under that user's session. GUI thread.
#include "Platform/CancellationToken.h"
#include "Platform/JSONFields.h"
#include "Platform/Lifetime.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloDomain/TamveloPresentation.h"
#include "TamveloMac/sync/DeckLifetimes.h"
#include "TamveloMac/sync/PendingOperation.h"

#include <QObject>
#include <QUrl>
#include <QUuid>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace tamvelo {

class AssetUploader;
class BackendClient;
class LocalCacheManager;
class NetworkMonitor;
class PendingOperationsQueue;

// Progress of the most recent ingestion.
struct IngestionState {
    enum class Kind { idle, creatingRecord, uploadingSource, uploadingAssets, insertingSlides, synced, failed, offline };
    Kind kind = Kind::idle;
    double progress = 0.0;  // uploadingSource, uploadingAssets
    qint64 current = 0;     // uploadingAssets: slides done
    qint64 total = 0;       // uploadingAssets: slides in the deck
    QString message;        // failed: the text for the user
    bool operator==(const IngestionState&) const = default;
    QString name() const;
    static IngestionState make(Kind kind, double progress = 0.0, qint64 current = 0, qint64 total = 0,
                               QString message = {}) {
        return IngestionState{kind, progress, current, total, std::move(message)};
    }
};

class CloudIngestionService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
public:
    // The payload of a queued "updateSlideNotes".
    struct NotePayload {
        qint64 slideNumber = 0;
        QString notes;
        TAMVELO_JSON_FIELDS(NotePayload, slideNumber, notes)
    };
    // The payload of a queued "starPresentation": the state the user chose.
    struct StarPayload {
        bool isStarred = false;
        TAMVELO_JSON_FIELDS(StarPayload, isStarred)
    };

    // Everything passed in outlives the service; it owns `networkMonitor` and starts watching
    // it at once for the replay.
    CloudIngestionService(BackendClient& client, LocalCacheManager& cache, PendingOperationsQueue& queue,
                          std::unique_ptr<NetworkMonitor> networkMonitor, QObject* parent = nullptr);
    ~CloudIngestionService() override;

    // Starts the ingestion of `presentation` (replacing a running one of the same deck) and
    // returns at once. `sourceLocation` is the imported file.
    void ingest(const TamveloPresentation& presentation, std::optional<QUrl> sourceLocation);
    // The running ingestion of a deck (finished when none runs).
    TaskHandle activeTask(const QUuid& presentationId) const;

    const IngestionState& state() const { return m_state; }
    QString stateName() const { return m_state.name(); }
    QString failureMessage() const { return m_state.message; }
    double progress() const { return m_state.progress; }
    std::optional<QUuid> lastSyncedPresentationId() const { return m_lastSyncedPresentationId; }
    AssetUploader& assetUploader() const { return *m_assetUploader; }
    NetworkMonitor& networkMonitor() const { return *m_networkMonitor; }

    // Stops the replay and every ingestion (their requests are aborted), and completes once
    // none of them runs any more. Deleting the service stops it the same way at once: what
    // was still waiting then ends without touching the service.
    QCoro::Task<> shutDown();

    // Tries every queued operation of the signed-in user once; never fails. Called while a
    // replay runs, it joins that one, which goes round once more.
    QCoro::Task<> processPendingOperations(CancellationToken token = {});

signals:
    void stateChanged();
    void lastSyncedPresentationIdChanged();
    // A replay has ended (for observers that wait for the queue to settle).
    void replayFinished();
    // A deck's work was kept in the cache and queued: the library lists it as waiting.
    void queuedForLater();
    // The slides of deck `id` are going up, this far (0 to 1).
    void uploadProgress(const QUuid& id, double fraction);
    // The upload of deck `id` has stopped: all of it landed, or its rest waits in the queue.
    void uploadEnded(const QUuid& id);

private:
    void setState(IngestionState state);
    void startNetworkObservation();
    QCoro::Task<> performIngestion(TamveloPresentation presentation, std::optional<QUrl> source, CancellationToken token);
    QCoro::Task<std::optional<QUuid>> currentUserId();
    // Its request is not cut short by the deck's deletion (`token`): the deck's queued delete
    // then reaches the backend after the record, never before it.
    QCoro::Task<QUuid> createRecord(const TamveloPresentation& presentation, QUuid userId, CancellationToken token);
    // The row under the id the client chose for the deck, so the viewer's deck, the cached files
    // and queued work all name the one presentation; a row already there under that id (a create
    // whose answer was lost) is taken as it is.
    QCoro::Task<PresentationDTO> createRow(QUuid id, PresentationDTO::Insert insert);
    // The created row, with the name the deck was given here meanwhile.
    QCoro::Task<PresentationDTO> keepNameGivenWhileCreating(PresentationDTO created);
    // Whether the source reached storage; when not, its upload is queued. Throws
    // CancellationError once `token` is cancelled, as uploadSlides does.
    QCoro::Task<bool> uploadSource(QUrl source, QUuid userId, QUuid recordId, CancellationToken token);
    // Keeps a copy of the source in the cache and queues its upload (none when it cannot be kept).
    std::optional<PendingOperation> queueSourceUpload(const QUrl& source, const QUuid& id, const QUuid& ownerId);
    // The steps of an online import that have not landed yet, each queued (and written out)
    // with what it needs kept in the cache, before the first request goes; each is completed
    // as it lands.
    struct StoringWork {
        std::optional<PendingOperation> create, source, slides;
    };
    StoringWork queueUntilStored(const TamveloPresentation& presentation, const std::optional<QUrl>& source,
                                 const QUuid& ownerId);
    // The backend refused the deck: nothing of it is kept.
    void dropStoringWork(const StoringWork& due, const QUuid& id);
    // What of a deck whose record exists did not get up: the source, or slides by number.
    struct StillPending {
        bool source = false;
        std::set<qint64> slides;
    };
    QCoro::Task<StillPending> uploadFiles(const TamveloPresentation& presentation, std::optional<QUrl> source,
                                          QUuid userId, QUuid recordId, StoringWork due, CancellationToken token);
    // The numbers of the slides whose pictures did not get up.
    QCoro::Task<std::set<qint64>> uploadSlides(const TamveloPresentation& presentation, std::optional<QUrl> source,
                                               QUuid userId, QUuid recordId, CancellationToken token);
    QCoro::Task<> insertSlides(const TamveloPresentation& presentation, QUuid recordId,
                               const std::map<qint64, QString>& slidePaths,
                               const std::map<qint64, QString>& thumbnailPaths, bool withPaths, CancellationToken token);
    void handleSuccess(const TamveloPresentation& presentation, QUuid recordId);
    void handleFailure(const TamveloPresentation& presentation, const std::exception& error, bool cancelled);
    QCoro::Task<> queueOffline(TamveloPresentation presentation, std::optional<QUrl> source);
    // Caches the deck's slide list and pictures under `id`; with `everything` (a deck made
    // offline) also its source copy, and queues the record's create, the source and the slides.
    enum class KeptWork { pictures, everything };
    QCoro::Task<> keepForLater(TamveloPresentation presentation, std::optional<QUrl> source, QUuid id, QUuid ownerId,
                               KeptWork work);

    // Replay. A cancelled `token` ends the uploads of a retry with CancellationError.
    QCoro::Task<> replayPass(CancellationToken token);
    // Replays whenever the queue says work became due (a Retry, a copy made here).
    void replayWhenAsked();
    // Thrown by a retry whose work cannot be redone from anything kept: the operation stays,
    // failed, until the user retries or deletes its deck.
    struct WorkLost {
        QString message;
    };
    // Thrown once the signed-in user is not the one who queued the work (another, or none): the
    // pass ends there, and the work waits, untried, for its owner's session.
    struct SessionEnded {};
    bool isSignedInAs(const QUuid& userId) const;
    // The user the operation goes up for: who queued it, or for work queued before operations
    // named their owner, the owner of the deck it names; none when neither is known.
    std::optional<QUuid> ownerOf(const PendingOperation& operation) const;
    // The operation's owner, whose session must be the current one; throws SessionEnded when not.
    QUuid ownersSession(const PendingOperation& operation) const;
    // `token` ends with the pass and with the operation's deck.
    QCoro::Task<> retryOperation(PendingOperation operation, CancellationToken token);
    QCoro::Task<> retryCreatePresentation(PendingOperation operation, CancellationToken token);
    QCoro::Task<> retryDeletePresentation(PendingOperation operation);
    QCoro::Task<> retrySourceUpload(PendingOperation operation, CancellationToken token);
    QCoro::Task<> retryAssetUpload(PendingOperation operation, CancellationToken token);
    // Whether the deck's slides are pictures drawn from its PDF (not those of a deck that opens
    // in another program): each must have its picture. `token` ends with the deck.
    QCoro::Task<bool> slidesArePictures(QUuid id, CancellationToken token);
    // The slides of deck `id` whose picture and thumbnail are both in storage already.
    QCoro::Task<std::set<qint64>> storedSlideNumbers(QUuid userId, QUuid id, CancellationToken token);
    QCoro::Task<> retryNotesSync(PendingOperation operation);
    QCoro::Task<> retryStar(PendingOperation operation);
    QCoro::Task<> retryScriptUpdate(PendingOperation operation);
    // The backend could not be reached at all (no answer came).
    static bool isUnreachable(const std::exception& error);
    static QString errorText(const std::exception& error);
    // A cached source copy that a queued upload may read: inside the cache's own folder.
    std::optional<QString> cachedSourcePath(const QString& path) const;

    // Ends first as the service stops or goes: every request and wait of the service is tied
    // to it, so nothing resumes into the service after that.
    Lifetime m_lifetime;
    // Each deck's work, ended when the deck is deleted.
    DeckLifetimes m_decks{m_lifetime.token()};
    BackendClient* m_client;
    LocalCacheManager* m_cache;
    PendingOperationsQueue* m_queue;
    PresentationsRepository m_presentationsRepo;
    SlidesRepository m_slidesRepo;
    std::unique_ptr<AssetUploader> m_assetUploader;
    std::unique_ptr<NetworkMonitor> m_networkMonitor;
    std::map<QUuid, TaskHandle> m_activeTasks;
    TaskHandle m_networkObservationTask;
    TaskHandle m_replayTask;
    TaskHandle m_askedReplayTask;
    bool m_replayAgain = false;
    IngestionState m_state;
    std::optional<QUuid> m_lastSyncedPresentationId;
};

}  // namespace tamvelo
