#pragma once
// What a share link grants, shown before joining; assembled by the shares repository from the
// link and its presentation. Compared and hashed by every field.
#include "TamveloData/KeyedRowIdentity.h"
#include "TamveloData/ShareRole.h"

#include <QString>
#include <optional>

namespace tamvelo {

struct ShareLinkPreviewDTO {
    QUuid presentationId;
    std::optional<QString> presentationName;
    std::optional<QString> sourceFormat;
    std::optional<qint64> slideCount;
    ShareRole role = ShareRole::viewer;
    TAMVELO_JSON_FIELDS(ShareLinkPreviewDTO, presentationId, presentationName, sourceFormat, slideCount, role)

    // The name, or "common.untitled" when it is absent or empty. Any thread.
    QString displayTitle() const;

    friend size_t qHash(const ShareLinkPreviewDTO& r, size_t seed = 0) {
        return qHashMulti(seed, r.presentationId, qHashOptional(r.presentationName), qHashOptional(r.sourceFormat),
                          qHashOptional(r.slideCount), int(r.role));
    }
};

}  // namespace tamvelo
