#include "TamveloMac/library/lists/LibraryListModel.h"

#include "Platform/JSONFields.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {
namespace {

QVariant uuidValue(const QUuid& id) { return id.isNull() ? QVariant() : QVariant(upperUUIDString(id)); }
QVariant optionalUuid(const std::optional<QUuid>& id) { return id ? uuidValue(*id) : QVariant(); }
template <typename T>
QVariant optionalValue(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

using P = PresentationDTO;
constexpr LibraryRecordField<P> kPresentationFields[] = {
    {"id", [](const P& r) { return uuidValue(r.id); }},
    {"name", [](const P& r) { return QVariant(r.name); }},
    {"description", [](const P& r) { return optionalValue(r.description); }},
    {"sourceFormat", [](const P& r) { return QVariant(json::rawValue(r.sourceFormat)); }},
    {"externalUrl", [](const P& r) { return optionalValue(r.externalUrl); }},
    {"slideCount", [](const P& r) { return QVariant(r.slideCount); }},
    {"isStarred", [](const P& r) { return QVariant(r.isStarred); }},
    {"createdAt", [](const P& r) { return QVariant(r.createdAt); }},
    {"updatedAt", [](const P& r) { return QVariant(r.updatedAt); }},
    {"lastAccessedAt", [](const P& r) { return QVariant(r.lastAccessedAt); }},
    {"folderId", [](const P& r) { return optionalUuid(r.folderId); }},
    {"targetDurationMinutes", [](const P& r) { return optionalValue(r.targetDurationMinutes); }},
};

using S = ScriptDTO;
constexpr LibraryRecordField<S> kScriptFields[] = {
    {"id", [](const S& r) { return uuidValue(r.id); }},
    {"presentationId", [](const S& r) { return optionalUuid(r.presentationId); }},
    {"name", [](const S& r) { return QVariant(r.name); }},
    {"content", [](const S& r) { return QVariant(r.content); }},
    {"wordCount", [](const S& r) { return QVariant(r.wordCount); }},
    {"estimatedDurationSeconds", [](const S& r) { return QVariant(r.estimatedDurationSeconds); }},
    {"isStarred", [](const S& r) { return QVariant(r.isStarred); }},
    {"isPrimaryForPresentation", [](const S& r) { return QVariant(r.isPrimaryForPresentation); }},
    {"updatedAt", [](const S& r) { return QVariant(r.updatedAt); }},
    {"folderId", [](const S& r) { return optionalUuid(r.folderId); }},
};

using F = FolderDTO;
constexpr LibraryRecordField<F> kFolderFields[] = {
    {"id", [](const F& r) { return uuidValue(r.id); }},
    {"parentFolderId", [](const F& r) { return optionalUuid(r.parentFolderId); }},
    {"name", [](const F& r) { return QVariant(r.name); }},
    {"icon", [](const F& r) { return QVariant(r.icon); }},
};

using Sl = SlideDTO;
constexpr LibraryRecordField<Sl> kSlideFields[] = {
    {"id", [](const Sl& r) { return uuidValue(r.id); }},
    {"presentationId", [](const Sl& r) { return uuidValue(r.presentationId); }},
    {"slideNumber", [](const Sl& r) { return QVariant::fromValue(r.slideNumber); }},
    {"title", [](const Sl& r) { return optionalValue(r.title); }},
    {"notes", [](const Sl& r) { return optionalValue(r.notes); }},
    {"thumbnailPath", [](const Sl& r) { return optionalValue(r.thumbnailPath); }},
    {"estimatedDurationSeconds", [](const Sl& r) { return optionalValue(r.estimatedDurationSeconds); }},
};

using L = PresentationLinkDTO;
constexpr LibraryRecordField<L> kLinkFields[] = {
    {"id", [](const L& r) { return uuidValue(r.id); }},
    {"presentationId", [](const L& r) { return uuidValue(r.presentationId); }},
    {"url", [](const L& r) { return QVariant(r.url); }},
    {"title", [](const L& r) { return QVariant(r.title); }},
    {"description", [](const L& r) { return optionalValue(r.description); }},
    {"linkType", [](const L& r) { return QVariant(json::rawValue(r.linkType)); }},
    {"displayOrder", [](const L& r) { return QVariant::fromValue(r.displayOrder); }},
    {"faviconUrl", [](const L& r) { return optionalValue(r.faviconUrl); }},
};

}  // namespace

template <> std::span<const LibraryRecordField<PresentationDTO>> libraryRecordFields() { return kPresentationFields; }
template <> std::span<const LibraryRecordField<ScriptDTO>> libraryRecordFields() { return kScriptFields; }
template <> std::span<const LibraryRecordField<FolderDTO>> libraryRecordFields() { return kFolderFields; }
template <> std::span<const LibraryRecordField<SlideDTO>> libraryRecordFields() { return kSlideFields; }
template <> std::span<const LibraryRecordField<PresentationLinkDTO>> libraryRecordFields() { return kLinkFields; }

LibraryListModel::LibraryListModel(QHash<int, QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)) {}

}  // namespace tamvelo
