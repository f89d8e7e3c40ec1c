#pragma once
// The signed-in user's presentations in the backend.
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/RepositoryBase.h"

namespace tamvelo {

class PresentationsRepository final : public RepositoryBase, public PresentationsRepositoryProtocol {
public:
    explicit PresentationsRepository(BackendClient& client);

    QCoro::Task<QUuid> requireUserId() override;
    // Calls "duplicate_presentation"; failures of the call or of reading the answer are
    // thrown unchanged.
    QCoro::Task<QUuid> duplicate(QUuid presentationId, std::optional<QString> newName) override;
    using PresentationsRepositoryProtocol::duplicate;
};

}  // namespace tamvelo
