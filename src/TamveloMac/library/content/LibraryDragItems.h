#pragma once
// The drag payloads of a speech script and of a folder (presentation or speech folder alike),
// beside the presentation's own: one key each, in the platform's JSON coding, under the
// application's exported types. Only the drop targets tell the two kinds of folder apart.
#include "Platform/JSONFields.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace tamvelo {

// One payload read back as its item, none when it is not one; and every payload that is. Made
// for each library drag item type (its own and PresentationDragItem).
template <typename Item>
std::optional<Item> decodeDragItem(const QByteArray& payload);
template <typename Item>
QList<Item> decodeDragItems(const QStringList& payloads);

struct SpeechDragItem {
    QUuid speechId;
    TAMVELO_JSON_FIELDS(SpeechDragItem, speechId)

    static constexpr const char* contentType = "com.tamvelo.speech-drag-item";
    QByteArray encoded() const;
    static std::optional<SpeechDragItem> decode(const QByteArray& payload);
    static QList<SpeechDragItem> decodeAll(const QStringList& payloads);
};

struct FolderDragItem {
    QUuid folderId;
    TAMVELO_JSON_FIELDS(FolderDragItem, folderId)

    static constexpr const char* contentType = "com.tamvelo.folder-drag-item";
    QByteArray encoded() const;
    static std::optional<FolderDragItem> decode(const QByteArray& payload);
    static QList<FolderDragItem> decodeAll(const QStringList& payloads);
};

}  // namespace tamvelo
