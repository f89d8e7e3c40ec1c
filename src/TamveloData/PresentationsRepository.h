#pragma once
// The signed-in user's presentations in the backend: table "presentations" and its
// procedures. Stateless; main thread.
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/RepositoryBase.h"

namespace tamvelo {

class PresentationsRepository final : public RepositoryBase, public PresentationsRepositoryProtocol {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit PresentationsRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    QCoro::Task<QUuid> requireUserId() override;
    QCoro::Task<QList<PresentationDTO>> fetchAll() override;
    QCoro::Task<QList<PresentationDTO>> fetchPage(qint64 offset, qint64 limit) override;
    QCoro::Task<QList<PresentationDTO>> fetchStarred() override;
    QCoro::Task<QList<PresentationDTO>> fetchRecent(qint64 limit) override;
    QCoro::Task<std::optional<PresentationDTO>> fetchOne(QUuid id) override;
    QCoro::Task<std::optional<PresentationDTO>> fetchActive(QUuid id) override;
    QCoro::Task<QList<PresentationDTO>> search(QString query) override;
    QCoro::Task<PresentationDTO> create(PresentationDTO::Insert presentation) override;
    QCoro::Task<PresentationDTO> update(QUuid id, PresentationDTO::Update changes) override;
    QCoro::Task<bool> toggleStar(QUuid id) override;
    QCoro::Task<> touch(QUuid id) override;
    QCoro::Task<> softDelete(QUuid id) override;
    QCoro::Task<> restore(QUuid id) override;
    QCoro::Task<QUuid> duplicate(QUuid presentationId, std::optional<QString> newName) override;
    // Reads the user's row first (a missing one is logged and is no error), removes the row,
    // and only then the stored files, so a failed removal never leaves a row whose files
    // are gone.
    QCoro::Task<> hardDelete(QUuid id, StorageCleanupService& storageCleanup) override;
    using PresentationsRepositoryProtocol::duplicate;

private:
    // The user's presentations outside the trash, most recently opened first.
    FilterBuilder activeOfUser(const QUuid& userId) const;
};

}  // namespace tamvelo
