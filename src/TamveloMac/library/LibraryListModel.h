#pragma once
// The lists the library views show, as list models: one role per record field (the field's
// name), identifiers as upper-case text. setItems changes the rows in place, matched by id, so
// a view keeps its rows (and can animate) when a list is published again.
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/PresentationLinkDTO.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloData/SlideDTO.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

namespace tamvelo {

// The record as the views read it: field name to value, none as null.
QVariantMap libraryRecordMap(const PresentationDTO& record);
QVariantMap libraryRecordMap(const ScriptDTO& record);
QVariantMap libraryRecordMap(const FolderDTO& record);
QVariantMap libraryRecordMap(const SlideDTO& record);
QVariantMap libraryRecordMap(const PresentationLinkDTO& record);
// A record, or null when there is none.
template <typename T>
QVariant libraryRecordVariant(const std::optional<T>& record) {
    return record ? QVariant(libraryRecordMap(*record)) : QVariant();
}

class LibraryListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit LibraryListModel(QHash<int, QByteArray> roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return m_roles; }
    int count() const { return int(m_rows.size()); }
    // The row's record, empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

protected:
    // Brings the rows to `ids`/`rows` with removals, moves, inserts and changes only.
    void applyRows(const QList<QUuid>& ids, const QList<QVariantMap>& rows);

private:
    QHash<int, QByteArray> m_roles;
    QList<QUuid> m_ids;
    QList<QVariantMap> m_rows;
};

template <typename T>
class RecordListModel final : public LibraryListModel {
public:
    explicit RecordListModel(QObject* parent = nullptr) : LibraryListModel(rolesOf(), parent) {}

    const QList<T>& items() const { return m_items; }
    void setItems(const QList<T>& items) {
        m_items = items;
        QList<QUuid> ids;
        QList<QVariantMap> rows;
        for (const T& item : items) {
            ids << item.id;
            rows << libraryRecordMap(item);
        }
        applyRows(ids, rows);
    }

private:
    static QHash<int, QByteArray> rolesOf() {
        QHash<int, QByteArray> roles;
        int role = Qt::UserRole + 1;
        for (const QString& key : libraryRecordMap(T{}).keys()) roles.insert(role++, key.toUtf8());
        return roles;
    }
    QList<T> m_items;
};

}  // namespace tamvelo
