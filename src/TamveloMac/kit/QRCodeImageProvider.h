#pragma once
// QR codes for the views: "image://qrcode/<text, percent-encoded>" is that text encoded as a
// QR code symbol at error-correction level M, black modules on white with a quiet zone, scaled
// by whole pixels so that the modules keep hard edges. A text that cannot be encoded (too long
// for the largest symbol) gives no image.
#include <QQuickImageProvider>

namespace tamvelo {

class QRCodeImageProvider : public QQuickImageProvider {
public:
    QRCodeImageProvider();
    // The code of `text` (UTF-8 bytes), about `side` pixels wide; null when it cannot be made.
    static QImage generate(const QString& text, int side = 320);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace tamvelo
