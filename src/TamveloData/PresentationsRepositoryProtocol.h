#pragma once
// The presentation library's operations, as the repository bundle and its users see them.
// Failures of a request or of reading its answer are thrown unchanged.
#include "TamveloData/PresentationDTO.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class StorageCleanupService;

class PresentationsRepositoryProtocol {
public:
    virtual ~PresentationsRepositoryProtocol() = default;

    // The signed-in user's id; RepositoryError::notAuthenticated without one.
    virtual QCoro::Task<QUuid> requireUserId() = 0;
    // The user's presentations outside the trash, most recently opened first.
    virtual QCoro::Task<QList<PresentationDTO>> fetchAll() = 0;
    virtual QCoro::Task<QList<PresentationDTO>> fetchPage(qint64 offset, qint64 limit) = 0;
    virtual QCoro::Task<QList<PresentationDTO>> fetchStarred() = 0;
    virtual QCoro::Task<QList<PresentationDTO>> fetchRecent(qint64 limit) = 0;
    // The user's presentation, trashed or not; none when the user has no such row.
    virtual QCoro::Task<std::optional<PresentationDTO>> fetchOne(QUuid id) = 0;
    // A presentation outside the trash; none otherwise.
    virtual QCoro::Task<std::optional<PresentationDTO>> fetchActive(QUuid id) = 0;
    virtual QCoro::Task<QList<PresentationDTO>> search(QString query) = 0;
    virtual QCoro::Task<PresentationDTO> create(PresentationDTO::Insert presentation) = 0;
    virtual QCoro::Task<PresentationDTO> update(QUuid id, PresentationDTO::Update changes) = 0;
    // The starred state the backend answers.
    virtual QCoro::Task<bool> toggleStar(QUuid id) = 0;
    virtual QCoro::Task<> touch(QUuid id) = 0;
    virtual QCoro::Task<> softDelete(QUuid id) = 0;
    virtual QCoro::Task<> restore(QUuid id) = 0;
    // Copies a presentation, under `newName` when given; returns the copy's id.
    virtual QCoro::Task<QUuid> duplicate(QUuid presentationId, std::optional<QString> newName) = 0;
    // Removes the presentation for good, then its stored files.
    virtual QCoro::Task<> hardDelete(QUuid id, StorageCleanupService& storageCleanup) = 0;

    // Not virtual, so no implementation can change what it passes: the copy keeps the name
    // the backend gives it.
    QCoro::Task<QUuid> duplicate(QUuid presentationId) { return duplicate(presentationId, std::nullopt); }
};

}  // namespace tamvelo
