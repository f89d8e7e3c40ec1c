#pragma once
// One repository of each library and profile interface, shared: copying the bundle copies
// the references, never the repositories.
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
    // All four over `client`, which must outlive them.
    explicit Repositories(BackendClient& client);

    const std::shared_ptr<PresentationsRepositoryProtocol>& presentations() const { return m_presentations; }
    const std::shared_ptr<ScriptsRepositoryProtocol>& scripts() const { return m_scripts; }
    const std::shared_ptr<PresentationFoldersRepositoryProtocol>& presentationFolders() const {
        return m_presentationFolders;
    }
    const std::shared_ptr<ProfileRepositoryProtocol>& profile() const { return m_profile; }

private:
    std::shared_ptr<PresentationsRepositoryProtocol> m_presentations;
    std::shared_ptr<ScriptsRepositoryProtocol> m_scripts;
    std::shared_ptr<PresentationFoldersRepositoryProtocol> m_presentationFolders;
    std::shared_ptr<ProfileRepositoryProtocol> m_profile;
};

}  // namespace tamvelo
