#pragma once
// The presentation folders' operations, as the repository bundle sees them.

namespace tamvelo {

class PresentationFoldersRepositoryProtocol {
public:
    virtual ~PresentationFoldersRepositoryProtocol() = default;
};

}  // namespace tamvelo
