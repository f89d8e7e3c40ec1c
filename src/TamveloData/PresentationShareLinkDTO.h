#pragma once
// One row of "presentation_share_links": a backend-made token that gives a role on a
// presentation to whoever joins through it, optionally until a time or for a number of uses;
// and the payload that creates one (the backend adds the token).
#include "TamveloData/RowIdentity.h"
#include "TamveloData/ShareRole.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace tamvelo {

struct PresentationShareLinkDTO {
    QUuid id;
    QUuid presentationId;
    QString token;
    ShareRole role = ShareRole::viewer;
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> expiresAt;
    std::optional<qint64> maxUses;
    qint64 useCount = 0;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_ROW_FIELDS(PresentationShareLinkDTO, id, presentationId, token, role, createdBy, expiresAt, maxUses,
                       useCount, isActive, createdAt, updatedAt)

    // Active, not expired before now (an expiry of exactly now still counts) and under its
    // use limit. The first form reads the system clock.
    bool isUsable() const;
    bool isUsable(const QDateTime& now) const;
    // `baseURL` followed by "/join/<token>", with exactly one slash before each.
    QUrl shareURL(const QUrl& baseURL) const;

    struct Insert {
        QUuid presentationId;
        ShareRole role = ShareRole::viewer;
        QUuid createdBy;
        std::optional<QDateTime> expiresAt;
        std::optional<qint64> maxUses;
        TAMVELO_JSON_FIELDS(Insert, presentationId, role, createdBy, expiresAt, maxUses)
    };
};

}  // namespace tamvelo
