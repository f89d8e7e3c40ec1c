#pragma once
// The script library's operations, as the repository bundle sees them.
#include "TamveloData/ScriptDTO.h"

#include <QCoroTask>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class ScriptsRepositoryProtocol {
public:
    virtual ~ScriptsRepositoryProtocol() = default;

    // Stores a new script of the signed-in user (RepositoryError::notAuthenticated without
    // one, before anything is sent); standalone when `presentationId` is absent.
    virtual QCoro::Task<ScriptDTO> createScript(QString name, QString content, std::optional<QUuid> presentationId,
                                                TeleprompterSettingsDTO settings) = 0;
    // Writes the update's present fields and returns the stored row.
    virtual QCoro::Task<ScriptDTO> update(QUuid scriptId, ScriptDTO::Update changes) = 0;
    virtual QCoro::Task<ScriptDTO> linkScript(QUuid scriptId, QUuid presentationId, bool makePrimary) = 0;

    // The conveniences are not virtual, so no implementation can change what they pass.
    QCoro::Task<ScriptDTO> createScript(QString name, QString content, std::optional<QUuid> presentationId) {
        return createScript(std::move(name), std::move(content), presentationId,
                            TeleprompterSettingsDTO::defaultSettings());
    }
    // Changes the content alone; no other column is written.
    QCoro::Task<ScriptDTO> updateContent(QUuid scriptId, QString content) {
        ScriptDTO::Update changes;
        changes.content = std::move(content);
        return update(scriptId, std::move(changes));
    }
    QCoro::Task<ScriptDTO> linkScript(QUuid scriptId, QUuid presentationId) {
        return linkScript(scriptId, presentationId, false);
    }
};

}  // namespace tamvelo
