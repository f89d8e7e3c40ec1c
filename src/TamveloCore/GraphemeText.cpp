#include "TamveloCore/GraphemeText.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace tamvelo {
namespace {

// Every grapheme boundary of the text, from 0 to its length.
QList<qsizetype> boundaries(const QString& text) {
    QList<qsizetype> positions{0};
    if (text.isEmpty()) return positions;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) positions << p;
    return positions;
}

}  // namespace

qsizetype graphemeCount(const QString& text) { return boundaries(text).size() - 1; }

QString firstGraphemes(const QString& text, qsizetype count) {
    const QList<qsizetype> b = boundaries(text);
    if (count <= 0) return {};
    if (count >= b.size() - 1) return text;
    return text.left(b[count]);
}

QString lastGraphemes(const QString& text, qsizetype count) {
    const QList<qsizetype> b = boundaries(text);
    if (count <= 0) return {};
    if (count >= b.size() - 1) return text;
    return text.mid(b[b.size() - 1 - count]);
}

}  // namespace tamvelo
