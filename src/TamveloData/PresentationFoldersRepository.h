#pragma once
// The signed-in user's presentation folders in the backend.
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/RepositoryBase.h"

namespace tamvelo {

class PresentationFoldersRepository final : public RepositoryBase, public PresentationFoldersRepositoryProtocol {
public:
    explicit PresentationFoldersRepository(BackendClient& client);
};

}  // namespace tamvelo
