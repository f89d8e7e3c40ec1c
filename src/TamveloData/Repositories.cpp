#include "TamveloData/Repositories.h"

#include "TamveloData/PresentationFoldersRepository.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/ProfileRepository.h"
#include "TamveloData/ScriptsRepository.h"

namespace tamvelo {

Repositories::Repositories(std::shared_ptr<PresentationsRepositoryProtocol> presentations,
                           std::shared_ptr<ScriptsRepositoryProtocol> scripts,
                           std::shared_ptr<PresentationFoldersRepositoryProtocol> presentationFolders,
                           std::shared_ptr<ProfileRepositoryProtocol> profile)
    : m_presentations(std::move(presentations)),
      m_scripts(std::move(scripts)),
      m_presentationFolders(std::move(presentationFolders)),
      m_profile(std::move(profile)) {}

Repositories::Repositories(BackendClient& client) {
    const CancellationToken owner = m_lifetime->token();
    m_presentations = std::make_shared<PresentationsRepository>(client, owner);
    m_scripts = std::make_shared<ScriptsRepository>(client, owner);
    m_presentationFolders = std::make_shared<PresentationFoldersRepository>(client, owner);
    m_profile = std::make_shared<ProfileRepository>(client, owner);
}

}  // namespace tamvelo
