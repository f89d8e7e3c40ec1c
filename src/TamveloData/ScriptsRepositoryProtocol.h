#pragma once
// The script library's operations, as the repository bundle and its users see them.
// Failures of a request or of reading its answer are thrown unchanged.
#include "TamveloData/ScriptDTO.h"
#include "TamveloData/ScriptSectionDTO.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class ScriptsRepositoryProtocol {
public:
    virtual ~ScriptsRepositoryProtocol() = default;

    // The user's scripts outside the trash, most recently changed first.
    virtual QCoro::Task<QList<ScriptDTO>> fetchScripts() = 0;
    virtual QCoro::Task<QList<ScriptDTO>> fetchScriptsPage(qint64 offset, qint64 limit) = 0;
    virtual QCoro::Task<QList<ScriptDTO>> fetchScriptsForPresentation(QUuid presentationId) = 0;
    virtual QCoro::Task<QList<ScriptDTO>> fetchStandaloneScripts() = 0;
    // The user's script, trashed or not; none when the user has no such row.
    virtual QCoro::Task<std::optional<ScriptDTO>> fetchScript(QUuid id) = 0;
    virtual QCoro::Task<QList<ScriptDTO>> searchScripts(QString query) = 0;
    virtual QCoro::Task<ScriptDTO> create(ScriptDTO::Insert script) = 0;
    // Stores a new script of the signed-in user (RepositoryError::notAuthenticated without
    // one, before anything is sent); standalone when `presentationId` is absent.
    virtual QCoro::Task<ScriptDTO> createScript(QString name, QString content, std::optional<QUuid> presentationId,
                                                TeleprompterSettingsDTO settings) = 0;
    // Writes the update's present fields and returns the stored row.
    virtual QCoro::Task<ScriptDTO> update(QUuid scriptId, ScriptDTO::Update changes) = 0;
    virtual QCoro::Task<ScriptDTO> linkScript(QUuid scriptId, QUuid presentationId, bool makePrimary) = 0;
    virtual QCoro::Task<ScriptDTO> unlinkScript(QUuid scriptId) = 0;
    virtual QCoro::Task<ScriptDTO> setPrimaryScript(QUuid scriptId) = 0;
    // The starred state the backend answers.
    virtual QCoro::Task<bool> toggleStar(QUuid scriptId) = 0;
    virtual QCoro::Task<> touch(QUuid scriptId) = 0;
    virtual QCoro::Task<> softDelete(QUuid scriptId) = 0;
    virtual QCoro::Task<> restore(QUuid scriptId) = 0;
    virtual QCoro::Task<> hardDelete(QUuid scriptId) = 0;
    // The copy's id.
    virtual QCoro::Task<QUuid> duplicate(QUuid scriptId) = 0;
    // In section order.
    virtual QCoro::Task<QList<ScriptSectionDTO>> fetchSections(QUuid scriptId) = 0;
    // Replaces all sections at once: all of `sections` are stored, or none and the old stay.
    virtual QCoro::Task<> replaceSections(QUuid scriptId, QList<ScriptSectionDTO::Insert> sections) = 0;

    // The conveniences are not virtual, so no implementation can change what they pass.
    QCoro::Task<ScriptDTO> createScript(QString name, QString content, std::optional<QUuid> presentationId) {
        return createScript(std::move(name), std::move(content), presentationId,
                            TeleprompterSettingsDTO::defaultSettings());
    }
    // Each changes one column alone; no other column is written.
    QCoro::Task<ScriptDTO> updateContent(QUuid scriptId, QString content) {
        ScriptDTO::Update changes;
        changes.content = std::move(content);
        return update(scriptId, std::move(changes));
    }
    QCoro::Task<ScriptDTO> rename(QUuid scriptId, QString name) {
        ScriptDTO::Update changes;
        changes.name = std::move(name);
        return update(scriptId, std::move(changes));
    }
    QCoro::Task<ScriptDTO> updateSettings(QUuid scriptId, TeleprompterSettingsDTO settings) {
        ScriptDTO::Update changes;
        changes.settings = std::move(settings);
        return update(scriptId, std::move(changes));
    }
    QCoro::Task<ScriptDTO> linkScript(QUuid scriptId, QUuid presentationId) {
        return linkScript(scriptId, presentationId, false);
    }
};

}  // namespace tamvelo
