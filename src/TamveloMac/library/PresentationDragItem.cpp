#include "TamveloMac/library/PresentationDragItem.h"

#include "Platform/JSONCoding.h"

namespace tamvelo {

QByteArray PresentationDragItem::encoded() const { return json::platformJSONEncoder().encode(*this); }

std::optional<PresentationDragItem> PresentationDragItem::decode(const QByteArray& payload) {
    try {
        return json::platformJSONDecoder().decode<PresentationDragItem>(payload);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

QList<PresentationDragItem> PresentationDragItem::decodeAll(const QStringList& payloads) {
    QList<PresentationDragItem> items;
    for (const QString& payload : payloads)
        if (const auto item = decode(payload.toUtf8())) items << *item;
    return items;
}

}  // namespace tamvelo
