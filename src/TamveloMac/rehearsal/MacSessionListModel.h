#pragma once
// The rows of the session history's list, one per session, keyed by the session's id. New
// rows replace the old ones by what changed: a session that stays keeps its row (and the list
// its place and selection), one that changed is updated in place, and only new or gone
// sessions insert or remove rows. GUI thread.
#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>

namespace tamvelo {

class MacSessionListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { SessionRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    // Each row a map with at least "id".
    void setRows(const QList<QVariantMap>& rows);

signals:
    void countChanged();

private:
    QList<QVariantMap> m_rows;
};

}  // namespace tamvelo
