#include "TamveloMac/rehearsal/MacSessionListModel.h"

#include <QSet>

namespace tamvelo {

namespace {

QString sessionIdOf(const QVariantMap& row) { return row.value(QStringLiteral("id")).toString(); }

}  // namespace

int MacSessionListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant MacSessionListModel::data(const QModelIndex& index, int role) const {
    if (role != SessionRole || !index.isValid() || index.row() >= m_rows.size()) return {};
    return m_rows[index.row()];
}

QHash<int, QByteArray> MacSessionListModel::roleNames() const { return {{SessionRole, "session"}}; }

void MacSessionListModel::setRows(const QList<QVariantMap>& rows) {
    const qsizetype before = m_rows.size();
    QSet<QString> kept;
    for (const QVariantMap& row : rows) kept.insert(sessionIdOf(row));
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (kept.contains(sessionIdOf(m_rows[i]))) continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }
    // Rows before `i` already match; the row for rows[i] is found at or after it, or is new.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString id = sessionIdOf(rows[i]);
        qsizetype at = i;
        while (at < m_rows.size() && sessionIdOf(m_rows[at]) != id) ++at;
        if (at == m_rows.size()) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, rows[i]);
            endInsertRows();
            continue;
        }
        if (at != i) {
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_rows.move(at, i);
            endMoveRows();
        }
        if (m_rows[i] != rows[i]) {
            m_rows[i] = rows[i];
            emit dataChanged(index(int(i)), index(int(i)), {SessionRole});
        }
    }
    if (m_rows.size() != before) emit countChanged();
}

}  // namespace tamvelo
