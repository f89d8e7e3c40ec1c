#include "TamveloMac/kit/QRCodeImageProvider.h"

#include <QUrl>
#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace tamvelo {

QRCodeImageProvider::QRCodeImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage QRCodeImageProvider::generate(const QString& text, int side) {
    if (text.isEmpty()) return {};
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) return {};
    constexpr int quietZone = 2;
    const int modules = code->width + 2 * quietZone;
    const int scale = std::max(1, side / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x) {
            if (!(code->data[y * code->width + x] & 1)) continue;
            for (int dy = 0; dy < scale; ++dy) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine((y + quietZone) * scale + dy));
                std::fill_n(line + (x + quietZone) * scale, scale, qRgb(0, 0, 0));
            }
        }
    return image;
}

QImage QRCodeImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const int side = requestedSize.width() > 0 ? requestedSize.width() : 320;
    QImage image = generate(QUrl::fromPercentEncoding(id.toUtf8()), side);
    if (image.isNull()) {
        // The view shows its placeholder instead; a blank pixel keeps the engine from warning.
        image = QImage(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    if (size) *size = image.size();
    return image;
}

}  // namespace tamvelo
