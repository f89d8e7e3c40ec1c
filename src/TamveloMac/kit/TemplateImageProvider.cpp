#include "TamveloMac/kit/TemplateImageProvider.h"

#include "TamveloMac/kit/SymbolIconSet.h"

#include <QFile>
#include <QUrlQuery>

namespace tamvelo {

TemplateImageProvider::TemplateImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TemplateImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    const QString name = query < 0 ? id : id.left(query);
    QColor color(Qt::black);
    if (query >= 0) {
        const QColor asked(QUrlQuery(id.mid(query + 1)).queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded));
        if (asked.isValid()) color = asked;
    }
    QByteArray svg;
    const bool plainName = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (plainName) {
        QFile file(QStringLiteral(":/assets/%1.svg").arg(name));
        if (file.open(QIODevice::ReadOnly)) svg = file.readAll();
    }
    const QSize target(requestedSize.width() > 0 ? requestedSize.width() : 32,
                       requestedSize.height() > 0 ? requestedSize.height() : 32);
    QImage image = SymbolIconSet::renderSvg(svg, target, color);
    if (image.isNull()) image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied), image.fill(Qt::transparent);
    if (size) *size = image.size();
    return image;
}

}  // namespace tamvelo
