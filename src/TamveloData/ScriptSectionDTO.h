#pragma once
// One row of "script_sections" (a bullet of a script), and the payload that creates one.
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace tamvelo {

struct ScriptSectionDTO {
    QUuid id;
    QUuid scriptId;
    qint64 sectionOrder = 0;
    std::optional<qint64> linkedSlideNumber;
    std::optional<QString> title;
    QString content;
    std::optional<qint64> estimatedDurationSeconds;
    QStringList cueWords;  // required: an empty list travels as []
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_ROW_FIELDS(ScriptSectionDTO, id, scriptId, sectionOrder, linkedSlideNumber, title, content,
                       estimatedDurationSeconds, cueWords, createdAt, updatedAt)

    // Also the element of the list "replace_sections" takes.
    struct Insert {
        QUuid scriptId;
        qint64 sectionOrder = 0;
        std::optional<qint64> linkedSlideNumber;
        std::optional<QString> title;
        QString content;
        std::optional<qint64> estimatedDurationSeconds;
        QStringList cueWords;
        TAMVELO_JSON_FIELDS(Insert, scriptId, sectionOrder, linkedSlideNumber, title, content, estimatedDurationSeconds,
                            cueWords)
    };
};

}  // namespace tamvelo
