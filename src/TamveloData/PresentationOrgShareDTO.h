#pragma once
// The share of a presentation with an organisation, in the same shape as a share with a
// person. Declared for the backend's records; nothing reads or writes it yet.
#include "TamveloData/RowIdentity.h"
#include "TamveloData/ShareRole.h"

#include <QDateTime>
#include <optional>

namespace tamvelo {

struct PresentationOrgShareDTO {
    QUuid id;
    QUuid presentationId;
    QUuid organizationId;
    ShareRole role = ShareRole::viewer;
    std::optional<QUuid> sharedBy;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_ROW_FIELDS(PresentationOrgShareDTO, id, presentationId, organizationId, role, sharedBy, createdAt, updatedAt)

    struct Insert {
        QUuid presentationId;
        QUuid organizationId;
        ShareRole role = ShareRole::viewer;
        QUuid sharedBy;
        TAMVELO_JSON_FIELDS(Insert, presentationId, organizationId, role, sharedBy)
    };
};

}  // namespace tamvelo
