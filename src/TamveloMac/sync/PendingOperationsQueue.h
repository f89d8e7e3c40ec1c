#pragma once
// The process-wide queue of backend operations to try again later, mirrored to
// "<data>/Tamvelo/pending_operations.json". Every change saves 0.1 s after the last one,
// atomically; flush() saves at once (the application calls it at quit). An element of the
// file that cannot be read is skipped with a log line; a file that is no JSON array at all is
// kept aside before the next save replaces it. GUI thread; never fails its callers.
#include "TamveloMac/sync/PendingOperation.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <chrono>
#include <memory>
#include <optional>

namespace tamvelo {

class Clock;
class ClockTimer;

class PendingOperationsQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
public:
    static constexpr auto kSaveDelay = std::chrono::milliseconds(100);
    // Tries of one operation before the replay stops trying it by itself.
    static constexpr qint64 kMaxRetries = 4;

    // The process's queue at its default file, made (and loaded) on first use.
    static PendingOperationsQueue& shared();
    static std::optional<QString> defaultFilePath();

    // A queue mirrored to `filePath` (none: memory only); loads the file now.
    explicit PendingOperationsQueue(std::optional<QString> filePath, Clock& clock, QObject* parent = nullptr);
    ~PendingOperationsQueue() override;

    int pendingCount() const { return int(m_operations.size()); }
    // Oldest first by createdAt; equal times keep queue order.
    QList<PendingOperation> pendingOperations() const;
    // Whether the operation is still queued (not completed or removed meanwhile).
    bool contains(const PendingOperation& operation) const;
    // Whether any queued operation names `entityId` (its work is not in the backend yet).
    bool hasOperationsFor(const QUuid& entityId) const;
    // Whether deck `presentationId` still has work to go up (its record, source or slides): while
    // it has, the local copy of the deck is the truth and nothing fetched replaces it.
    bool hasUploadsFor(const QUuid& presentationId) const;
    // Whether the deck's record is still to be created in the backend.
    bool awaitsCreation(const QUuid& presentationId) const;
    // Decks with upload work the replay no longer tries by itself (tried too often, or with
    // nothing left to redo it from): the user retries or deletes them.
    QSet<QUuid> failedUploads() const;
    // An operation is failed for good: kept, shown, and tried again only when the user asks.
    bool isGivenUp(const PendingOperation& operation) const { return operation.retryCount > kMaxRetries; }

    void enqueue(const PendingOperation& operation);
    void complete(const PendingOperation& operation);
    void fail(const PendingOperation& operation, const QString& errorDescription);
    void remove(const PendingOperation& operation);
    // Keeps the operation with `errorDescription`, out of the replay's own tries.
    void giveUp(const PendingOperation& operation, const QString& errorDescription);
    // The deck's given-up work becomes due again.
    void retryUploads(const QUuid& presentationId);
    // Every queued operation of the deck goes.
    void removeAllFor(const QUuid& presentationId);
    // Deck `presentationId` is deleted: deckDeleted goes out first, so whatever runs its work
    // stops at once; then its queued operations go and one delete of its backend record, by
    // `ownerId`, takes their place (its record may be there, or on its way), all written out
    // before this returns.
    void deleteDeck(const QUuid& presentationId, std::optional<QUuid> ownerId);

    // Writes a pending save now.
    void flush();
    std::optional<QString> filePath() const { return m_filePath; }

    // Asks the replay to run now, for work that became due (a Retry, a copy made here).
    void askForReplay() { emit replayAsked(); }

signals:
    void pendingCountChanged();
    void replayAsked();
    void deckDeleted(const QUuid& presentationId);

private:
    void load();
    void changed();
    void save();

    std::optional<QString> m_filePath;
    std::unique_ptr<ClockTimer> m_saveTimer;
    bool m_isLoading = false;
    QList<PendingOperation> m_operations;
};

}  // namespace tamvelo
