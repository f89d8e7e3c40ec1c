#include "TamveloData/PresentationFoldersRepository.h"

namespace tamvelo {

PresentationFoldersRepository::PresentationFoldersRepository(BackendClient& client)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("PresentationFoldersRepo")) {}

}  // namespace tamvelo
