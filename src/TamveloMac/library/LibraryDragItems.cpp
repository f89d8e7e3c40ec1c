#include "TamveloMac/library/LibraryDragItems.h"

#include "Platform/JSONCoding.h"

namespace tamvelo {

namespace {
template <typename Item>
std::optional<Item> decodeItem(const QByteArray& payload) {
    try {
        return json::platformJSONDecoder().decode<Item>(payload);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

template <typename Item>
QList<Item> decodeItems(const QStringList& payloads) {
    QList<Item> items;
    for (const QString& payload : payloads)
        if (const auto item = decodeItem<Item>(payload.toUtf8())) items << *item;
    return items;
}
}  // namespace

QByteArray SpeechDragItem::encoded() const { return json::platformJSONEncoder().encode(*this); }
std::optional<SpeechDragItem> SpeechDragItem::decode(const QByteArray& payload) { return decodeItem<SpeechDragItem>(payload); }
QList<SpeechDragItem> SpeechDragItem::decodeAll(const QStringList& payloads) { return decodeItems<SpeechDragItem>(payloads); }

QByteArray FolderDragItem::encoded() const { return json::platformJSONEncoder().encode(*this); }
std::optional<FolderDragItem> FolderDragItem::decode(const QByteArray& payload) { return decodeItem<FolderDragItem>(payload); }
QList<FolderDragItem> FolderDragItem::decodeAll(const QStringList& payloads) { return decodeItems<FolderDragItem>(payloads); }

}  // namespace tamvelo
