#pragma once
// One row of "slides", and the payloads that create and change one.
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct SlideDTO {
    QUuid id;
    QUuid presentationId;
    qint64 slideNumber = 0;
    std::optional<QString> title;
    std::optional<QString> notes;
    std::optional<QString> thumbnailPath;  // in bucket "presentation-assets"
    std::optional<QString> fullImagePath;  // in bucket "presentation-assets"
    std::optional<qint64> estimatedDurationSeconds;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_ROW_FIELDS(SlideDTO, id, presentationId, slideNumber, title, notes, thumbnailPath, fullImagePath,
                       estimatedDurationSeconds, createdAt, updatedAt)

    // A new row, alone, in a batch or in the list of "upsert_slides".
    struct Insert {
        QUuid presentationId;
        qint64 slideNumber = 0;
        std::optional<QString> title;
        std::optional<QString> notes;
        std::optional<QString> thumbnailPath;
        std::optional<QString> fullImagePath;
        std::optional<qint64> estimatedDurationSeconds;
        TAMVELO_JSON_FIELDS(Insert, presentationId, slideNumber, title, notes, thumbnailPath, fullImagePath,
                            estimatedDurationSeconds)
    };

    // A partial change: only the set fields are written.
    struct Update {
        std::optional<QString> title;
        std::optional<QString> notes;
        std::optional<QString> thumbnailPath;
        std::optional<QString> fullImagePath;
        std::optional<qint64> estimatedDurationSeconds;
        TAMVELO_JSON_KEYED_FIELDS(Update, (title, "title"), (notes, "notes"), (thumbnailPath, "thumbnail_path"),
                                  (fullImagePath, "full_image_path"),
                                  (estimatedDurationSeconds, "estimated_duration_seconds"))
    };
};

}  // namespace tamvelo
