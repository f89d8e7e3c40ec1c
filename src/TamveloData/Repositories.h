#pragma once
// One repository of each library and profile interface, shared: copying the bundle copies
// the references, never the repositories. A bundle over a client owns the requests of its
// repositories: they are aborted when the last copy of the bundle goes, after the users it
// was made for (who await them through their own Lifetime).
#include "Platform/Lifetime.h"

#include <memory>

namespace tamvelo {

class BackendClient;
class PresentationsRepositoryProtocol;
class ScriptsRepositoryProtocol;
class PresentationFoldersRepositoryProtocol;
class ProfileRepositoryProtocol;

class Repositories {
public:
    Repositories(std::shared_ptr<PresentationsRepositoryProtocol> presentations,
                 std::shared_ptr<ScriptsRepositoryProtocol> scripts,
                 std::shared_ptr<PresentationFoldersRepositoryProtocol> presentationFolders,
                 std::shared_ptr<ProfileRepositoryProtocol> profile);
    // All four over `client`, which must outlive them, tied to the bundle's lifetime.
    explicit Repositories(BackendClient& client);

    const std::shared_ptr<PresentationsRepositoryProtocol>& presentations() const { return m_presentations; }
    const std::shared_ptr<ScriptsRepositoryProtocol>& scripts() const { return m_scripts; }
    const std::shared_ptr<PresentationFoldersRepositoryProtocol>& presentationFolders() const {
        return m_presentationFolders;
    }
    const std::shared_ptr<ProfileRepositoryProtocol>& profile() const { return m_profile; }
    // What other repositories made for the bundle's users are tied to.
    const CancellationToken& lifetime() const { return m_lifetime->token(); }

private:
    std::shared_ptr<PresentationsRepositoryProtocol> m_presentations;
    std::shared_ptr<ScriptsRepositoryProtocol> m_scripts;
    std::shared_ptr<PresentationFoldersRepositoryProtocol> m_presentationFolders;
    std::shared_ptr<ProfileRepositoryProtocol> m_profile;
    std::shared_ptr<const Lifetime> m_lifetime = std::make_shared<const Lifetime>();
};

}  // namespace tamvelo
