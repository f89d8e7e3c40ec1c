#pragma once
// One row of "scripts", and the payloads that create and change one.
#include "TamveloData/RowIdentity.h"
#include "TamveloData/TeleprompterSettingsDTO.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct ScriptDTO {
    QUuid id;
    QUuid userId;
    std::optional<QUuid> presentationId;  // absent for a standalone script
    QString name;
    QString content;
    TeleprompterSettingsDTO settings;
    // The backend's own figures, from words between whitespace; the screens count the content
    // with countWords (TamveloDomain/ScriptSection.h) instead, as they do while it is typed.
    qint64 wordCount = 0;
    qint64 estimatedDurationSeconds = 0;
    bool isStarred = false;
    bool isPrimaryForPresentation = false;
    QDateTime lastAccessedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    std::optional<QUuid> folderId;
    TAMVELO_ROW_FIELDS(ScriptDTO, id, userId, presentationId, name, content, settings, wordCount,
                       estimatedDurationSeconds, isStarred, isPrimaryForPresentation, lastAccessedAt, createdAt,
                       updatedAt, deletedAt, folderId)

    // A new row; the backend assigns the id, counts, flags and dates.
    struct Insert {
        QUuid userId;
        std::optional<QUuid> presentationId;
        QString name;
        QString content;
        TeleprompterSettingsDTO settings;
        TAMVELO_JSON_FIELDS(Insert, userId, presentationId, name, content, settings)
    };

    // A partial change: absent fields are left out of the JSON, so their columns keep their
    // values (an update can therefore never clear a column).
    struct Update {
        std::optional<QUuid> presentationId;
        std::optional<QString> name;
        std::optional<QString> content;
        std::optional<TeleprompterSettingsDTO> settings;
        std::optional<bool> isStarred;
        std::optional<QDateTime> lastAccessedAt;
        TAMVELO_JSON_KEYED_FIELDS(Update, (presentationId, "presentation_id"), (name, "name"), (content, "content"),
                                  (settings, "settings"), (isStarred, "is_starred"),
                                  (lastAccessedAt, "last_accessed_at"))
    };
};

}  // namespace tamvelo
