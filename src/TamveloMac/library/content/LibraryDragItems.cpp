#include "TamveloMac/library/content/LibraryDragItems.h"
#include "TamveloMac/library/content/PresentationDragItem.h"

#include "Platform/JSONCoding.h"

namespace tamvelo {

template <typename Item>
std::optional<Item> decodeDragItem(const QByteArray& payload) {
    try {
        return json::platformJSONDecoder().decode<Item>(payload);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

template <typename Item>
QList<Item> decodeDragItems(const QStringList& payloads) {
    QList<Item> items;
    for (const QString& payload : payloads)
        if (const auto item = decodeDragItem<Item>(payload.toUtf8())) items << *item;
    return items;
}

template std::optional<PresentationDragItem> decodeDragItem(const QByteArray&);
template QList<PresentationDragItem> decodeDragItems(const QStringList&);

QByteArray SpeechDragItem::encoded() const { return json::platformJSONEncoder().encode(*this); }
std::optional<SpeechDragItem> SpeechDragItem::decode(const QByteArray& payload) { return decodeDragItem<SpeechDragItem>(payload); }
QList<SpeechDragItem> SpeechDragItem::decodeAll(const QStringList& payloads) { return decodeDragItems<SpeechDragItem>(payloads); }

QByteArray FolderDragItem::encoded() const { return json::platformJSONEncoder().encode(*this); }
std::optional<FolderDragItem> FolderDragItem::decode(const QByteArray& payload) { return decodeDragItem<FolderDragItem>(payload); }
QList<FolderDragItem> FolderDragItem::decodeAll(const QStringList& payloads) { return decodeDragItems<FolderDragItem>(payloads); }

}  // namespace tamvelo
