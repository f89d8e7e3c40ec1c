#pragma once
// One backend operation that could not be carried out when it was asked for, kept in the
// pending-operations file (platform-default JSON: field names as keys, dates as seconds since
// 2001-01-01, UUIDs upper case, payload bytes as Base64, absent optionals left out).
#include "Platform/JSONFields.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace tamvelo {

enum class PendingOperationType {
    createPresentation,
    updatePresentation,
    deletePresentation,
    touchPresentation,
    starPresentation,
    uploadSource,
    uploadAssets,
    updateSlideNotes,
    createScript,
    updateScript,
    deleteScript,
};
TAMVELO_JSON_RAW_ENUM(PendingOperationType, (createPresentation, "createPresentation"),
                      (updatePresentation, "updatePresentation"), (deletePresentation, "deletePresentation"),
                      (touchPresentation, "touchPresentation"), (starPresentation, "starPresentation"),
                      (uploadSource, "uploadSource"), (uploadAssets, "uploadAssets"),
                      (updateSlideNotes, "updateSlideNotes"), (createScript, "createScript"),
                      (updateScript, "updateScript"), (deleteScript, "deleteScript"))

QString pendingOperationTypeName(PendingOperationType type);

struct PendingOperation {
    QUuid id;
    PendingOperationType type = PendingOperationType::createPresentation;
    std::optional<QUuid> entityId;
    std::optional<QByteArray> payload;  // UTF-8 JSON
    QDateTime createdAt;
    qint64 retryCount = 0;
    std::optional<QString> lastError;
    // The signed-in user who asked for it: it goes up only for that user, under their session.
    // An entry written before operations named their owner belongs to the owner of the deck
    // it names; one that names no cached deck is dropped.
    std::optional<QUuid> ownerId;

    TAMVELO_JSON_FIELDS(PendingOperation, id, type, entityId, payload, createdAt, retryCount, lastError, ownerId)

    // A new operation: fresh id, created now, no retries, no error.
    static PendingOperation make(PendingOperationType type, std::optional<QUuid> entityId,
                                 std::optional<QByteArray> payload, std::optional<QUuid> ownerId);
    // "uploadSource" for the presentation, with {"url": <file-system path>} as payload.
    static PendingOperation makeSourceUpload(const QUuid& presentationId, const QUrl& location,
                                             std::optional<QUuid> ownerId);
    // The file-system path a "uploadSource" reads; none when its payload names none.
    std::optional<QString> sourceUploadPath() const;
    // Whether it carries a deck up: its record, its source or its slides.
    bool uploadsDeck() const {
        return type == PendingOperationType::createPresentation || type == PendingOperationType::uploadSource ||
               type == PendingOperationType::uploadAssets;
    }
};

}  // namespace tamvelo
