#pragma once
// One row of the view "presentations_with_stats": a presentation with the counts of its
// scripts and sessions.
#include "Platform/JSONFields.h"
#include "TamveloData/SourceFormatDTO.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct PresentationWithStatsDTO {
    QUuid id;
    QUuid userId;
    QString name;
    std::optional<QString> description;
    SourceFormatDTO sourceFormat = SourceFormatDTO::pdf;
    std::optional<QString> sourceStoragePath;
    std::optional<QString> externalUrl;
    qint64 slideCount = 0;
    bool isStarred = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    QDateTime lastAccessedAt;
    std::optional<QUuid> folderId;
    qint64 scriptCount = 0;
    qint64 totalSessions = 0;
    std::optional<QDateTime> lastSessionAt;
    TAMVELO_JSON_FIELDS(PresentationWithStatsDTO, id, userId, name, description, sourceFormat, sourceStoragePath,
                        externalUrl, slideCount, isStarred, createdAt, updatedAt, lastAccessedAt, folderId,
                        scriptCount, totalSessions, lastSessionAt)

    // Opened less than seven days before `now`; any thread.
    bool isRecentlyAccessed(const QDateTime& now = QDateTime::currentDateTimeUtc()) const {
        return lastAccessedAt > now.addSecs(-604800);
    }
};

}  // namespace tamvelo
