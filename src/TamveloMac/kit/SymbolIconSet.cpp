#include "TamveloMac/kit/SymbolIconSet.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace tamvelo {

namespace {

QString pathFor(const QString& name) {
    // A name never reaches the file system as a path: only the characters of symbol names.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.'))) return {};
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return {};
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

}  // namespace

bool SymbolIconSet::contains(const QString& name) {
    const QString path = pathFor(name);
    return !path.isEmpty() && QFile::exists(path);
}

QStringList SymbolIconSet::names() {
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(":/symbols")).entryList({QStringLiteral("*.svg")}, QDir::Files))
        names.append(file.chopped(4));
    return names;
}

QByteArray SymbolIconSet::svg(const QString& name) {
    const QString path = pathFor(name);
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QImage SymbolIconSet::render(const QString& name, const QSize& size, const QColor& color) {
    return renderSvg(svg(name), size, color);
}

QImage SymbolIconSet::renderSvg(QByteArray text, const QSize& size, const QColor& color) {
    if (text.isEmpty() || size.isEmpty()) return {};
    text.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(text);
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(color.alphaF());
    renderer.render(&painter);
    return image;
}

}  // namespace tamvelo
