#pragma once
// The signed-in user's speech scripts in the backend.
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"

namespace tamvelo {

// Failures of a request or of reading its answer are thrown unchanged.
class ScriptsRepository final : public RepositoryBase, public ScriptsRepositoryProtocol {
public:
    explicit ScriptsRepository(BackendClient& client);

    QCoro::Task<ScriptDTO> createScript(QString name, QString content, std::optional<QUuid> presentationId,
                                        TeleprompterSettingsDTO settings) override;
    QCoro::Task<ScriptDTO> update(QUuid scriptId, ScriptDTO::Update changes) override;
    QCoro::Task<ScriptDTO> linkScript(QUuid scriptId, QUuid presentationId, bool makePrimary) override;
    using ScriptsRepositoryProtocol::createScript;
    using ScriptsRepositoryProtocol::linkScript;
};

}  // namespace tamvelo
