#pragma once
// The home of slide-by-slide speaker-notes synchronisation with the backend's slide rows: its
// published status, the stream of note edits and the latest unsent edit per slide. It has no
// operations yet; queued note updates are carried out by the ingestion service's replay.
// GUI thread.
#include "Platform/Log.h"
#include "TamveloData/SlidesRepository.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QObject>
#include <QUuid>
#include <map>
#include <optional>

namespace tamvelo {

class LocalCacheManager;
class PendingOperationsQueue;

// One slide's notes.
struct NoteKey {
    QUuid presentationId;
    qint64 slideNumber = 0;
    friend bool operator==(const NoteKey&, const NoteKey&) = default;
    friend bool operator<(const NoteKey& a, const NoteKey& b) {
        return a.presentationId != b.presentationId ? a.presentationId < b.presentationId : a.slideNumber < b.slideNumber;
    }
};
inline size_t qHash(const NoteKey& key, size_t seed = 0) { return qHashMulti(seed, key.presentationId, key.slideNumber); }

// One local edit of one slide's notes.
struct NoteChange {
    QUuid presentationId;
    qint64 slideNumber = 0;
    QString notes;
    QDateTime timestamp;
};

class CloudNotesService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QDateTime lastSyncAt READ lastSyncAt NOTIFY lastSyncAtChanged)
    Q_PROPERTY(int pendingNoteChanges READ pendingNoteChanges NOTIFY pendingNoteChangesChanged)
public:
    // Everything passed in outlives the service.
    CloudNotesService(BackendClient& client, LocalCacheManager& cache, PendingOperationsQueue& queue,
                      QObject* parent = nullptr);

    bool isSyncing() const { return m_isSyncing; }
    QDateTime lastSyncAt() const { return m_lastSyncAt.value_or(QDateTime()); }
    int pendingNoteChanges() const { return m_pendingNoteChanges; }
    const std::map<NoteKey, NoteChange>& localNoteChanges() const { return m_localNoteChanges; }

signals:
    void isSyncingChanged();
    void lastSyncAtChanged();
    void pendingNoteChangesChanged();
    // The stream of note edits as they happen.
    void noteChanged(const tamvelo::NoteChange& change);

private:
    bool m_isSyncing = false;
    std::optional<QDateTime> m_lastSyncAt;
    int m_pendingNoteChanges = 0;
    Logger m_logger;
    SlidesRepository m_slidesRepo;
    LocalCacheManager* m_cacheManager;
    PendingOperationsQueue* m_pendingQueue;
    std::map<NoteKey, NoteChange> m_localNoteChanges;
};

}  // namespace tamvelo
