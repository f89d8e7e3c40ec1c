#pragma once
// Ties the local cache, the pending-operations queue and the cloud ingestion to the running
// application: the ingestion service (with its uploader and network monitor, so the queue is
// replayed when the network comes back) exists from `start` to `stop`, while a user is signed
// in; sign-out clears the cache but for decks whose work is still queued; the queue is written out at quit. Decks imported into the built-in viewer reach the
// ingestion through the main window's opening routes. GUI thread.
#include <QCoroTask>
#include <QObject>
#include <QUuid>
#include <memory>

namespace tamvelo {

class AssetDownloader;
class BackendClient;
class CloudIngestionService;
class CloudNotesService;

class CloudSyncController : public QObject {
    Q_OBJECT
public:
    // `client` outlives this object.
    explicit CloudSyncController(BackendClient& client, QObject* parent = nullptr);
    ~CloudSyncController() override;

    // A user has signed in: the ingestion and notes services start (nothing when they run).
    void start();
    // The user goes: completes once the running replay and ingestions have ended and the
    // services are gone, so none of them runs into the next user's session. Never throws.
    QCoro::Task<> stop();

    // What sign-out does to the local files: the cache goes (but for decks with queued work),
    // the key and the queue stay.
    static void clearLocalCache();

    CloudIngestionService* ingestion() const { return m_ingestion.get(); }
    // Fills the cache before a library deck whose source is not cached is opened.
    AssetDownloader* downloader() const { return m_downloader.get(); }

signals:
    // An import or a replay of queued work has reached the backend: the library has new records.
    void libraryChanged();
    // The ingestion service came (sign-in) or went (sign-out).
    void ingestionChanged();
    // A deck's slides are going up, this far (0 to 1); then its upload has stopped.
    void uploadProgress(const QUuid& id, double fraction);
    void uploadEnded(const QUuid& id);

private:
    BackendClient& m_client;
    std::unique_ptr<CloudIngestionService> m_ingestion;
    std::unique_ptr<AssetDownloader> m_downloader;
    std::unique_ptr<CloudNotesService> m_notes;  // state only, for now
};

}  // namespace tamvelo
