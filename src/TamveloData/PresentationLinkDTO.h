#pragma once
// One row of "presentation_links", and the payload that creates one.
#include "TamveloData/LinkType.h"
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct PresentationLinkDTO {
    QUuid id;
    QUuid presentationId;
    QString url;
    QString title;
    std::optional<QString> description;
    LinkType linkType = LinkType::other;
    qint64 displayOrder = 0;
    std::optional<QString> faviconUrl;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_ROW_FIELDS(PresentationLinkDTO, id, presentationId, url, title, description, linkType, displayOrder,
                       faviconUrl, createdAt, updatedAt)

    struct Insert {
        QUuid presentationId;
        QString url;
        QString title;
        std::optional<QString> description;
        LinkType linkType = LinkType::other;
        qint64 displayOrder = 0;
        std::optional<QString> faviconUrl;
        TAMVELO_JSON_FIELDS(Insert, presentationId, url, title, description, linkType, displayOrder, faviconUrl)
    };
};

}  // namespace tamvelo
