#pragma once
// A web deck saved in the library.
#include "TamveloDomain/PresentationPlatform.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct WebPresentation {
    QUuid id;
    QUrl url;
    QString title;
    PresentationPlatform platform = PresentationPlatform::unknown;
    QDateTime addedAt;
    std::optional<qint64> currentSlide;
    std::optional<qint64> totalSlides;
    std::optional<QByteArray> thumbnailData;

    TAMVELO_JSON_FIELDS(WebPresentation, id, url, title, platform, addedAt, currentSlide, totalSlides, thumbnailData)
};

}  // namespace tamvelo
