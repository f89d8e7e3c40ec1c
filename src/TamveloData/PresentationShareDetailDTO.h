#pragma once
// One person a presentation is shared with, with that person's profile, as the owner's share
// sheet lists them ("get_presentation_shares_details"). Known by its share id.
#include "TamveloData/KeyedRowIdentity.h"
#include "TamveloData/ShareRole.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct PresentationShareDetailDTO {
    QUuid shareId;
    QUuid sharedWithUserId;
    ShareRole role = ShareRole::viewer;
    std::optional<QDateTime> acceptedAt;
    QDateTime createdAt;
    std::optional<QString> userDisplayName;
    std::optional<QString> userAvatarUrl;
    std::optional<QString> userEmail;
    TAMVELO_ROW_FIELDS_KEYED_BY(PresentationShareDetailDTO, shareId, shareId, sharedWithUserId, role, acceptedAt,
                                createdAt, userDisplayName, userAvatarUrl, userEmail)

    const QUuid& id() const { return shareId; }
    bool isPending() const { return !acceptedAt.has_value(); }
    // The display name (even empty), else the e-mail address, else "common.unknown". Any thread.
    QString displayName() const;
};

}  // namespace tamvelo
