#pragma once
// The process-wide queue of backend operations to try again later, mirrored to
// "<data>/Tamvelo/pending_operations.json". Every change saves 0.1 s after the last one,
// atomically; flush() saves at once (the application calls it at quit). An element of the
// file that cannot be read is skipped with a log line; a file that is no JSON array at all is
// kept aside before the next save replaces it. GUI thread; never fails its callers.
#include "TamveloMac/sync/PendingOperation.h"

#include <QList>
#include <QObject>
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

    // The process's queue at its default file, made (and loaded) on first use.
    static PendingOperationsQueue& shared();
    static std::optional<QString> defaultFilePath();

    // A queue mirrored to `filePath` (none: memory only); loads the file now.
    explicit PendingOperationsQueue(std::optional<QString> filePath, Clock& clock, QObject* parent = nullptr);
    ~PendingOperationsQueue() override;

    int pendingCount() const { return int(m_operations.size()); }
    // Oldest first by createdAt; equal times keep queue order.
    QList<PendingOperation> pendingOperations() const;
    // Whether any queued operation names `entityId` (its work is not in the backend yet).
    bool hasOperationsFor(const QUuid& entityId) const;

    void enqueue(const PendingOperation& operation);
    void complete(const PendingOperation& operation);
    void fail(const PendingOperation& operation, const QString& errorDescription);
    void remove(const PendingOperation& operation);

    // Writes a pending save now.
    void flush();
    std::optional<QString> filePath() const { return m_filePath; }

signals:
    void pendingCountChanged();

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
