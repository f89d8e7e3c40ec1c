#pragma once
// The signed-in user's speech scripts and their sections in the backend: tables "scripts" and
// "script_sections" and their procedures. Stateless; main thread; failures of a request or
// of reading its answer are thrown unchanged.
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"

namespace tamvelo {

class ScriptsRepository final : public RepositoryBase, public ScriptsRepositoryProtocol {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit ScriptsRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    QCoro::Task<QList<ScriptDTO>> fetchScripts() override;
    QCoro::Task<QList<ScriptDTO>> fetchScriptsPage(qint64 offset, qint64 limit) override;
    QCoro::Task<QList<ScriptDTO>> fetchScriptsForPresentation(QUuid presentationId) override;
    QCoro::Task<QList<ScriptDTO>> fetchStandaloneScripts() override;
    QCoro::Task<std::optional<ScriptDTO>> fetchScript(QUuid id) override;
    QCoro::Task<QList<ScriptDTO>> searchScripts(QString query) override;
    QCoro::Task<ScriptDTO> create(ScriptDTO::Insert script) override;
    QCoro::Task<ScriptDTO> createScript(QString name, QString content, std::optional<QUuid> presentationId,
                                        TeleprompterSettingsDTO settings) override;
    QCoro::Task<ScriptDTO> update(QUuid scriptId, ScriptDTO::Update changes) override;
    QCoro::Task<ScriptDTO> linkScript(QUuid scriptId, QUuid presentationId, bool makePrimary) override;
    QCoro::Task<ScriptDTO> unlinkScript(QUuid scriptId) override;
    QCoro::Task<ScriptDTO> setPrimaryScript(QUuid scriptId) override;
    QCoro::Task<bool> toggleStar(QUuid scriptId) override;
    QCoro::Task<> touch(QUuid scriptId) override;
    QCoro::Task<> softDelete(QUuid scriptId) override;
    QCoro::Task<> restore(QUuid scriptId) override;
    QCoro::Task<> hardDelete(QUuid scriptId) override;
    QCoro::Task<QUuid> duplicate(QUuid scriptId) override;
    QCoro::Task<QList<ScriptSectionDTO>> fetchSections(QUuid scriptId) override;
    QCoro::Task<> replaceSections(QUuid scriptId, QList<ScriptSectionDTO::Insert> sections) override;
    QCoro::Task<ScriptSectionDTO> createSection(ScriptSectionDTO::Insert section);
    using ScriptsRepositoryProtocol::createScript;
    using ScriptsRepositoryProtocol::linkScript;

private:
    FilterBuilder activeScriptsOfUser(const QUuid& userId) const;
    QCoro::Task<> callWithScriptId(QLatin1String procedureName, const QUuid& scriptId);
};

}  // namespace tamvelo
