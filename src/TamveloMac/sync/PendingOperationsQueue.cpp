#include "TamveloMac/sync/PendingOperationsQueue.h"

#include "Platform/ClockTimer.h"
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "TamveloData/UUIDString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace tamvelo {

namespace {

const Logger& queueLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("PendingOps"));
    return logger;
}

// A queue file larger than this is no queue this application wrote.
constexpr qint64 kMaxQueueFileBytes = 64LL * 1024 * 1024;

// Keeps an unreadable queue file for inspection before the next save replaces it.
void keepAside(const QString& path) {
    const QString aside = path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    QFile::copy(path, aside);
}

}  // namespace

PendingOperationsQueue& PendingOperationsQueue::shared() {
    static PendingOperationsQueue* instance = new PendingOperationsQueue(defaultFilePath(), Clock::shared());
    return *instance;
}

std::optional<QString> PendingOperationsQueue::defaultFilePath() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return std::nullopt;
    return data + QStringLiteral("/Tamvelo/pending_operations.json");
}

PendingOperationsQueue::PendingOperationsQueue(std::optional<QString> filePath, Clock& clock, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_saveTimer(std::make_unique<ClockTimer>(clock)) {
    m_isLoading = true;
    load();
    m_isLoading = false;
}

PendingOperationsQueue::~PendingOperationsQueue() = default;

void PendingOperationsQueue::load() {
    m_operations.clear();
    if (!m_filePath || !QFileInfo::exists(*m_filePath)) return;
    QFile file(*m_filePath);
    QJsonValue document;
    try {
        if (!file.open(QIODevice::ReadOnly)) throw json::DecodingError(json::DecodingError::Kind::DataCorrupted, file.errorString());
        if (file.size() > kMaxQueueFileBytes)
            throw json::DecodingError(json::DecodingError::Kind::DataCorrupted, QStringLiteral("The file is too large."));
        document = json::parseDocument(file.readAll());
        if (!document.isArray())
            throw json::DecodingError(json::DecodingError::Kind::TypeMismatch, QStringLiteral("Expected an array."));
    } catch (const Error& error) {
        queueLog().error(u"Failed to load pending operations: %@", error.localizedDescription());
        keepAside(*m_filePath);
        emit pendingCountChanged();
        return;
    }
    bool skipped = false;
    const QJsonArray elements = document.toArray();
    for (qsizetype index = 0; index < elements.size(); ++index) {
        try {
            m_operations.append(json::platformJSONDecoder().decodeValue<PendingOperation>(elements.at(index)));
        } catch (const json::DecodingError& error) {
            // One damaged element costs that element only, never the rest of the queue.
            queueLog().error(u"Skipped unreadable pending operation %ld: %@", index, error.localizedDescription());
            skipped = true;
        }
    }
    if (skipped) keepAside(*m_filePath);
    emit pendingCountChanged();
    queueLog().debug(u"Loaded %ld pending operations", m_operations.size());
}

QList<PendingOperation> PendingOperationsQueue::pendingOperations() const {
    QList<PendingOperation> sorted = m_operations;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PendingOperation& a, const PendingOperation& b) { return a.createdAt < b.createdAt; });
    return sorted;
}

bool PendingOperationsQueue::hasOperationsFor(const QUuid& entityId) const {
    return std::any_of(m_operations.begin(), m_operations.end(),
                       [&](const PendingOperation& operation) { return operation.entityId == entityId; });
}

bool PendingOperationsQueue::contains(const PendingOperation& operation) const {
    return std::any_of(m_operations.begin(), m_operations.end(),
                       [&](const PendingOperation& queued) { return queued.id == operation.id; });
}

bool PendingOperationsQueue::hasUploadsFor(const QUuid& presentationId) const {
    return std::any_of(m_operations.begin(), m_operations.end(), [&](const PendingOperation& operation) {
        return operation.entityId == presentationId && operation.uploadsDeck();
    });
}

bool PendingOperationsQueue::awaitsCreation(const QUuid& presentationId) const {
    return std::any_of(m_operations.begin(), m_operations.end(), [&](const PendingOperation& operation) {
        return operation.entityId == presentationId && operation.type == PendingOperationType::createPresentation;
    });
}

QSet<QUuid> PendingOperationsQueue::failedUploads() const {
    QSet<QUuid> decks;
    for (const PendingOperation& operation : m_operations)
        if (operation.entityId && operation.uploadsDeck() && isGivenUp(operation)) decks.insert(*operation.entityId);
    return decks;
}

void PendingOperationsQueue::giveUp(const PendingOperation& operation, const QString& errorDescription) {
    const auto found = std::find_if(m_operations.begin(), m_operations.end(),
                                    [&](const PendingOperation& queued) { return queued.id == operation.id; });
    if (found == m_operations.end()) return;
    found->retryCount = std::max(found->retryCount, kMaxRetries + 1);
    found->lastError = errorDescription;
    changed();
    queueLog().error(u"Operation given up until retried: %@", errorDescription);
}

void PendingOperationsQueue::retryUploads(const QUuid& presentationId) {
    bool any = false;
    for (PendingOperation& operation : m_operations)
        if (operation.entityId == presentationId && operation.uploadsDeck() && operation.retryCount > 0) {
            operation.retryCount = 0;
            any = true;
        }
    if (!any) return;
    changed();
    askForReplay();
}

void PendingOperationsQueue::removeAllFor(const QUuid& presentationId) {
    if (m_operations.removeIf([&](const PendingOperation& queued) { return queued.entityId == presentationId; }) > 0)
        changed();
}

void PendingOperationsQueue::deleteDeck(const QUuid& presentationId, std::optional<QUuid> ownerId) {
    emit deckDeleted(presentationId);
    m_operations.removeIf([&](const PendingOperation& queued) {
        return queued.entityId == presentationId && queued.type != PendingOperationType::deletePresentation;
    });
    if (!hasOperationsFor(presentationId))
        m_operations.append(PendingOperation::make(PendingOperationType::deletePresentation, presentationId, std::nullopt,
                                                   std::move(ownerId)));
    changed();
    flush();
}

void PendingOperationsQueue::enqueue(const PendingOperation& operation) {
    m_operations.append(operation);
    changed();
    queueLog().debug(u"Enqueued operation: %s", pendingOperationTypeName(operation.type));
}

void PendingOperationsQueue::complete(const PendingOperation& operation) {
    remove(operation);
    queueLog().debug(u"Completed operation: %s", upperUUIDString(operation.id));
}

void PendingOperationsQueue::remove(const PendingOperation& operation) {
    m_operations.removeIf([&](const PendingOperation& queued) { return queued.id == operation.id; });
    changed();
}

void PendingOperationsQueue::fail(const PendingOperation& operation, const QString& errorDescription) {
    const auto found = std::find_if(m_operations.begin(), m_operations.end(),
                                    [&](const PendingOperation& queued) { return queued.id == operation.id; });
    if (found == m_operations.end()) return;
    found->retryCount += 1;
    found->lastError = errorDescription;
    changed();
    queueLog().error(u"Operation failed (retry %ld): %@", found->retryCount, errorDescription);
}

void PendingOperationsQueue::changed() {
    emit pendingCountChanged();
    if (m_isLoading) return;
    m_saveTimer->start(kSaveDelay, [this] { save(); });
}

void PendingOperationsQueue::flush() {
    if (!m_saveTimer->isActive()) return;
    m_saveTimer->cancel();
    save();
}

void PendingOperationsQueue::save() {
    if (!m_filePath) return;
    QDir().mkpath(QFileInfo(*m_filePath).path());
    try {
        const QByteArray bytes = json::platformJSONEncoder().encode(m_operations);
        QSaveFile file(*m_filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw json::EncodingError(file.errorString());
    } catch (const Error& error) {
        queueLog().error(u"Failed to save pending operations: %@", error.localizedDescription());
    }
}

}  // namespace tamvelo
