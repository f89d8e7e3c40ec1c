#include "TamveloMac/library/content/PresentationDragItem.h"

#include "Platform/JSONCoding.h"
#include "TamveloMac/library/content/LibraryDragItems.h"

namespace tamvelo {

QByteArray PresentationDragItem::encoded() const { return json::platformJSONEncoder().encode(*this); }

std::optional<PresentationDragItem> PresentationDragItem::decode(const QByteArray& payload) {
    return decodeDragItem<PresentationDragItem>(payload);
}

QList<PresentationDragItem> PresentationDragItem::decodeAll(const QStringList& payloads) {
    return decodeDragItems<PresentationDragItem>(payloads);
}

}  // namespace tamvelo
