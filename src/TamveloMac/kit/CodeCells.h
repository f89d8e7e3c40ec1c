#pragma once
// A code shown one character per cell (pairing codes, session codes).
#include <QString>
#include <QStringList>

namespace tamvelo {

inline QStringList codeCells(const QString& code) {
    QStringList cells;
    for (QChar c : code) cells.append(QString(c));
    return cells;
}

}  // namespace tamvelo
