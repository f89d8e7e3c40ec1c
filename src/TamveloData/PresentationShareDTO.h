#pragma once
// One row of "presentation_shares": a presentation shared with one user in one role, an
// invitation until the recipient accepts it; and the payload that creates such a row.
#include "TamveloData/RowIdentity.h"
#include "TamveloData/ShareRole.h"

#include <QDateTime>
#include <optional>

namespace tamvelo {

struct PresentationShareDTO {
    QUuid id;
    QUuid presentationId;
    QUuid sharedWithUserId;
    ShareRole role = ShareRole::viewer;
    std::optional<QUuid> invitedBy;
    std::optional<QDateTime> acceptedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_ROW_FIELDS(PresentationShareDTO, id, presentationId, sharedWithUserId, role, invitedBy, acceptedAt,
                       createdAt, updatedAt)

    bool isPending() const { return !acceptedAt.has_value(); }

    struct Insert {
        QUuid presentationId;
        QUuid sharedWithUserId;
        ShareRole role = ShareRole::viewer;
        QUuid invitedBy;
        TAMVELO_JSON_FIELDS(Insert, presentationId, sharedWithUserId, role, invitedBy)
    };
};

}  // namespace tamvelo
