#pragma once
// The lists the library views show, as list models: one role per record field (the field's
// name), identifiers as upper-case text. The records are kept as they are and read field by
// field when a view asks. setItems changes the rows in place, matched by id, so a view keeps
// its rows (and can animate) when a list is published again.
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/PresentationLinkDTO.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloData/SlideDTO.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QVariantMap>
#include <algorithm>
#include <span>
#include <string_view>

namespace tamvelo {

// One field of a record as the views read it: its name and its value, none as null.
template <typename T>
struct LibraryRecordField {
    const char* name;
    QVariant (*value)(const T&);
};
// The fields of each record type the views read, in role order.
template <typename T>
std::span<const LibraryRecordField<T>> libraryRecordFields();
template <> std::span<const LibraryRecordField<PresentationDTO>> libraryRecordFields();
template <> std::span<const LibraryRecordField<ScriptDTO>> libraryRecordFields();
template <> std::span<const LibraryRecordField<FolderDTO>> libraryRecordFields();
template <> std::span<const LibraryRecordField<SlideDTO>> libraryRecordFields();
template <> std::span<const LibraryRecordField<PresentationLinkDTO>> libraryRecordFields();

// The record as the views read it: field name to value, none as null.
template <typename T>
QVariantMap libraryRecordMap(const T& record) {
    QVariantMap map;
    for (const LibraryRecordField<T>& field : libraryRecordFields<T>())
        map.insert(QString::fromLatin1(field.name), field.value(record));
    return map;
}
// A record, or null when there is none.
template <typename T>
QVariant libraryRecordVariant(const std::optional<T>& record) {
    return record ? QVariant(libraryRecordMap(*record)) : QVariant();
}

class LibraryListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    LibraryListModel(QHash<int, QByteArray> roles, QObject* parent);

    QHash<int, QByteArray> roleNames() const override { return m_roles; }
    int count() const { return rowCount(); }
    // The row's record, empty outside the list.
    Q_INVOKABLE virtual QVariantMap get(int row) const = 0;

signals:
    void countChanged();

protected:
    static constexpr int kFirstRole = Qt::UserRole + 1;

private:
    QHash<int, QByteArray> m_roles;
};

template <typename T>
class RecordListModel final : public LibraryListModel {
public:
    explicit RecordListModel(QObject* parent = nullptr) : LibraryListModel(rolesOf(), parent) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto fields = libraryRecordFields<T>();
        const qsizetype field = role - kFirstRole;
        if (!index.isValid() || index.row() >= m_items.size() || field < 0 || field >= qsizetype(fields.size())) return {};
        return fields[field].value(m_items[index.row()]);
    }
    QVariantMap get(int row) const override {
        return row >= 0 && row < m_items.size() ? libraryRecordMap(m_items[row]) : QVariantMap();
    }

    const QList<T>& items() const { return m_items; }
    // Brings the rows to `items` with removals, moves, inserts and changes only; neighbouring
    // removed or new rows go in one step each.
    void setItems(const QList<T>& items) {
        const qsizetype before = m_items.size();
        QSet<QUuid> kept;
        kept.reserve(items.size());
        for (const T& item : items) kept.insert(item.id);
        for (qsizetype end = m_items.size(); end > 0;) {
            if (kept.contains(m_items[end - 1].id)) {
                --end;
                continue;
            }
            qsizetype start = end - 1;
            while (start > 0 && !kept.contains(m_items[start - 1].id)) --start;
            beginRemoveRows({}, int(start), int(end - 1));
            m_items.remove(start, end - start);
            endRemoveRows();
            end = start;
        }
        QSet<QUuid> present;
        present.reserve(m_items.size());
        for (const T& item : m_items) present.insert(item.id);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i < m_items.size() && m_items[i].id == items[i].id) {
                update(i, items[i]);
                continue;
            }
            const qsizetype from = present.contains(items[i].id) ? indexOfId(items[i].id, i + 1) : -1;
            if (from >= 0) {
                beginMoveRows({}, int(from), int(from), {}, int(i));
                m_items.move(from, i);
                endMoveRows();
                update(i, items[i]);
                continue;
            }
            qsizetype end = i + 1;
            while (end < items.size() && !present.contains(items[end].id)) ++end;
            beginInsertRows({}, int(i), int(end - 1));
            // One shift of the rows after, then the new records in place: no copy of the list.
            m_items.insert(i, end - i, T{});
            std::copy(items.begin() + i, items.begin() + end, m_items.begin() + i);
            endInsertRows();
            i = end - 1;
        }
        // Rows left past the end are duplicates of ids that came earlier.
        if (m_items.size() > items.size()) {
            beginRemoveRows({}, int(items.size()), int(m_items.size() - 1));
            m_items.resize(items.size());
            endRemoveRows();
        }
        // The same records, now sharing the caller's list.
        m_items = items;
        if (m_items.size() != before) emit countChanged();
    }

private:
    static QHash<int, QByteArray> rolesOf() {
        QHash<int, QByteArray> roles;
        int role = kFirstRole;
        for (const LibraryRecordField<T>& field : libraryRecordFields<T>()) roles.insert(role++, field.name);
        return roles;
    }
    qsizetype indexOfId(const QUuid& id, qsizetype from) const {
        for (qsizetype i = from; i < m_items.size(); ++i)
            if (m_items[i].id == id) return i;
        return -1;
    }
    // A kept row takes the new record; the views hear of it when what they read changed. Its id
    // matched already, and comparing it again would make two id texts per row.
    void update(qsizetype row, const T& item) {
        bool changed = false;
        for (const LibraryRecordField<T>& field : libraryRecordFields<T>())
            if (std::string_view(field.name) != "id" && field.value(m_items[row]) != field.value(item)) {
                changed = true;
                break;
            }
        m_items[row] = item;
        if (changed) emit dataChanged(index(int(row)), index(int(row)));
    }
    QList<T> m_items;
};

}  // namespace tamvelo
