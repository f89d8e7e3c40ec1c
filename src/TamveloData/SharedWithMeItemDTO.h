#pragma once
// One presentation shared with the signed-in user, as "get_shared_with_me_details" lists it:
// an invitation while not accepted, a share once it is. Known by its share id.
#include "TamveloData/KeyedRowIdentity.h"
#include "TamveloData/ShareRole.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct SharedWithMeItemDTO {
    QUuid shareId;
    QUuid presentationId;
    std::optional<QString> presentationName;
    std::optional<QString> sourceFormat;  // a source format's raw value, kept as text
    std::optional<qint64> slideCount;
    ShareRole role = ShareRole::viewer;
    std::optional<QUuid> invitedBy;
    std::optional<QString> inviterDisplayName;
    std::optional<QString> inviterAvatarUrl;
    std::optional<QString> inviterEmail;
    std::optional<QDateTime> acceptedAt;
    QDateTime createdAt;
    TAMVELO_ROW_FIELDS_KEYED_BY(SharedWithMeItemDTO, shareId, shareId, presentationId, presentationName, sourceFormat,
                                slideCount, role, invitedBy, inviterDisplayName, inviterAvatarUrl, inviterEmail,
                                acceptedAt, createdAt)

    bool isPending() const { return !acceptedAt.has_value(); }
    // The name, or the localised "common.untitled" when it is absent or empty. Any thread.
    QString displayTitle() const;
};

}  // namespace tamvelo
