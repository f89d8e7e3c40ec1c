#include "TamveloMac/kit/SymbolImageProvider.h"

#include "TamveloMac/kit/SymbolIconSet.h"

#include <QUrlQuery>

namespace tamvelo {

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SymbolImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    const QString name = query < 0 ? id : id.left(query);
    QColor color(Qt::black);
    if (query >= 0) {
        const QColor asked(QUrlQuery(id.mid(query + 1)).queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded));
        if (asked.isValid()) color = asked;
    }
    const int side = 24;
    const QSize target(requestedSize.width() > 0 ? requestedSize.width() : side,
                       requestedSize.height() > 0 ? requestedSize.height() : side);
    QImage image = SymbolIconSet::render(name, target, color);
    if (image.isNull()) image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied), image.fill(Qt::transparent);
    if (size) *size = image.size();
    return image;
}

}  // namespace tamvelo
