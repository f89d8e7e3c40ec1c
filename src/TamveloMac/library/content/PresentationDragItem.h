#pragma once
// The drag payload of one saved presentation, shared by the library's and the browser's drag
// sources and drop targets: one key, "presentationId", in the platform's JSON coding, under
// the exported type "com.tamvelo.presentation-drag-item".
#include "Platform/JSONFields.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct PresentationDragItem {
    QUuid presentationId;
    TAMVELO_JSON_FIELDS(PresentationDragItem, presentationId)

    static constexpr const char* contentType = "com.tamvelo.presentation-drag-item";

    QByteArray encoded() const;
    // None for a payload that is not one of ours.
    static std::optional<PresentationDragItem> decode(const QByteArray& payload);
    // The payloads that decode, in their order.
    static QList<PresentationDragItem> decodeAll(const QStringList& payloads);
};

}  // namespace tamvelo
