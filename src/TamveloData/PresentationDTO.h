#pragma once
// One row of "presentations", and the payloads that create and change one.
#include "Platform/JSONFields.h"
#include "TamveloData/SourceFormatDTO.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct PresentationDTO {
    QUuid id;
    QUuid userId;
    QString name;
    std::optional<QString> description;
    SourceFormatDTO sourceFormat = SourceFormatDTO::pdf;
    std::optional<QString> sourceStoragePath;  // in bucket "presentation-sources"
    std::optional<QString> externalUrl;        // address of a web deck
    qint64 slideCount = 0;
    bool isStarred = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    QDateTime lastAccessedAt;
    std::optional<QDateTime> deletedAt;  // set while in the trash
    std::optional<QUuid> folderId;       // absent at the library root
    std::optional<qint64> targetDurationMinutes;

    static constexpr auto jsonFields() {
        using JsonSelf [[maybe_unused]] = PresentationDTO;
        return std::make_tuple(TAMVELO_JSON_FOR_EACH(TAMVELO_JSON_FIELD_, id, userId, name, description, sourceFormat,
                                                     sourceStoragePath, externalUrl, slideCount, isStarred, createdAt,
                                                     updatedAt, lastAccessedAt, deletedAt, folderId,
                                                     targetDurationMinutes));
    }
    // The owner, the creation time and the last access take no part: a copy that was only
    // opened again is still the same presentation.
    friend bool operator==(const PresentationDTO& a, const PresentationDTO& b) {
        return a.id == b.id && a.name == b.name && a.description == b.description && a.sourceFormat == b.sourceFormat &&
               a.sourceStoragePath == b.sourceStoragePath && a.externalUrl == b.externalUrl &&
               a.slideCount == b.slideCount && a.isStarred == b.isStarred && a.updatedAt == b.updatedAt &&
               a.deletedAt == b.deletedAt && a.folderId == b.folderId &&
               a.targetDurationMinutes == b.targetDurationMinutes;
    }
    friend size_t qHash(const PresentationDTO& row, size_t seed = 0) { return ::qHash(row.id, seed); }

    // A new row; the backend gives it its slide count, timestamps and, unless the client chose
    // one (so that a create whose answer was lost can be recognised), its id.
    struct Insert {
        QUuid userId;
        QString name;
        std::optional<QString> description;
        SourceFormatDTO sourceFormat = SourceFormatDTO::pdf;
        std::optional<QString> sourceStoragePath;
        std::optional<QString> externalUrl;
        bool isStarred = false;
        std::optional<QUuid> folderId;
        std::optional<qint64> targetDurationMinutes;
        std::optional<QUuid> id;
        TAMVELO_JSON_FIELDS(Insert, userId, name, description, sourceFormat, sourceStoragePath, externalUrl, isStarred,
                            folderId, targetDurationMinutes, id)
    };

    // A partial change: only the set fields are written, so no column can be cleared.
    struct Update {
        std::optional<QString> name;
        std::optional<QString> description;
        std::optional<QString> sourceStoragePath;
        std::optional<bool> isStarred;
        std::optional<QDateTime> lastAccessedAt;
        std::optional<qint64> targetDurationMinutes;
        TAMVELO_JSON_KEYED_FIELDS(Update, (name, "name"), (description, "description"),
                                  (sourceStoragePath, "source_storage_path"), (isStarred, "is_starred"),
                                  (lastAccessedAt, "last_accessed_at"),
                                  (targetDurationMinutes, "target_duration_minutes"))
    };
};

}  // namespace tamvelo
