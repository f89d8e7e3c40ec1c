#include "TamveloMac/library/LibraryListModel.h"

#include "Platform/JSONFields.h"
#include "TamveloData/UUIDString.h"

#include <QSet>

namespace tamvelo {
namespace {

QVariant uuidValue(const QUuid& id) { return id.isNull() ? QVariant() : QVariant(upperUUIDString(id)); }
QVariant optionalUuid(const std::optional<QUuid>& id) { return id ? uuidValue(*id) : QVariant(); }
template <typename T>
QVariant optionalValue(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

}  // namespace

QVariantMap libraryRecordMap(const PresentationDTO& r) {
    return {{"id", uuidValue(r.id)},
            {"name", r.name},
            {"description", optionalValue(r.description)},
            {"sourceFormat", json::rawValue(r.sourceFormat)},
            {"externalUrl", optionalValue(r.externalUrl)},
            {"slideCount", r.slideCount},
            {"isStarred", r.isStarred},
            {"createdAt", r.createdAt},
            {"updatedAt", r.updatedAt},
            {"lastAccessedAt", r.lastAccessedAt},
            {"folderId", optionalUuid(r.folderId)},
            {"targetDurationMinutes", optionalValue(r.targetDurationMinutes)}};
}

QVariantMap libraryRecordMap(const ScriptDTO& r) {
    return {{"id", uuidValue(r.id)},
            {"presentationId", optionalUuid(r.presentationId)},
            {"name", r.name},
            {"content", r.content},
            {"wordCount", r.wordCount},
            {"estimatedDurationSeconds", r.estimatedDurationSeconds},
            {"isStarred", r.isStarred},
            {"isPrimaryForPresentation", r.isPrimaryForPresentation},
            {"updatedAt", r.updatedAt},
            {"folderId", optionalUuid(r.folderId)}};
}

QVariantMap libraryRecordMap(const FolderDTO& r) {
    return {{"id", uuidValue(r.id)},
            {"parentFolderId", optionalUuid(r.parentFolderId)},
            {"name", r.name},
            {"icon", r.icon}};
}

QVariantMap libraryRecordMap(const SlideDTO& r) {
    return {{"id", uuidValue(r.id)},
            {"presentationId", uuidValue(r.presentationId)},
            {"slideNumber", r.slideNumber},
            {"title", optionalValue(r.title)},
            {"notes", optionalValue(r.notes)},
            {"thumbnailPath", optionalValue(r.thumbnailPath)},
            {"estimatedDurationSeconds", optionalValue(r.estimatedDurationSeconds)}};
}

QVariantMap libraryRecordMap(const PresentationLinkDTO& r) {
    return {{"id", uuidValue(r.id)},
            {"presentationId", uuidValue(r.presentationId)},
            {"url", r.url},
            {"title", r.title},
            {"description", optionalValue(r.description)},
            {"linkType", json::rawValue(r.linkType)},
            {"displayOrder", r.displayOrder},
            {"faviconUrl", optionalValue(r.faviconUrl)}};
}

LibraryListModel::LibraryListModel(QHash<int, QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)) {}

int LibraryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant LibraryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const auto name = m_roles.constFind(role);
    return name == m_roles.constEnd() ? QVariant() : m_rows[index.row()].value(QString::fromUtf8(*name));
}

QVariantMap LibraryListModel::get(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row] : QVariantMap(); }

void LibraryListModel::applyRows(const QList<QUuid>& ids, const QList<QVariantMap>& rows) {
    const qsizetype before = m_rows.size();
    const QSet<QUuid> kept(ids.begin(), ids.end());
    for (qsizetype i = m_ids.size() - 1; i >= 0; --i) {
        if (kept.contains(m_ids[i])) continue;
        beginRemoveRows({}, int(i), int(i));
        m_ids.removeAt(i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i < m_ids.size() && m_ids[i] == ids[i]) {
            if (m_rows[i] != rows[i]) {
                m_rows[i] = rows[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        const qsizetype from = m_ids.indexOf(ids[i], i + 1);
        if (from >= 0) {
            beginMoveRows({}, int(from), int(from), {}, int(i));
            m_ids.move(from, i);
            m_rows.move(from, i);
            endMoveRows();
            if (m_rows[i] != rows[i]) {
                m_rows[i] = rows[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
        } else {
            beginInsertRows({}, int(i), int(i));
            m_ids.insert(i, ids[i]);
            m_rows.insert(i, rows[i]);
            endInsertRows();
        }
    }
    // Rows left past the end are duplicates of ids that came earlier.
    if (m_ids.size() > ids.size()) {
        beginRemoveRows({}, int(ids.size()), int(m_ids.size() - 1));
        m_ids.resize(ids.size());
        m_rows.resize(ids.size());
        endRemoveRows();
    }
    if (m_rows.size() != before) emit countChanged();
}

}  // namespace tamvelo
