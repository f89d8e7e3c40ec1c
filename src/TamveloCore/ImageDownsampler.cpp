#include "TamveloCore/ImageDownsampler.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tamvelo {

namespace {

// A header claiming more pixels than any real photo is a decompression bomb, not a picture.
constexpr qint64 kMaxSourcePixels = 200'000'000;

// The size to decode at: the longer side at most maxPixelSize, the aspect ratio kept.
QSize boundedSize(QSize source, double maxPixelSize) {
    const int longer = std::max(source.width(), source.height());
    const int limit = int(std::floor(maxPixelSize));
    if (longer <= limit) return source;
    const double scale = double(limit) / longer;
    const auto scaled = [&](int side) {
        return side == longer ? limit : std::clamp(int(std::lround(side * scale)), 1, limit);
    };
    return QSize(scaled(source.width()), scaled(source.height()));
}

}  // namespace

std::optional<DownsampledImage> ImageDownsampler::downsampleAndEncode(const QByteArray& data, double maxPixelSize,
                                                                     double jpegQuality) {
    if (data.isEmpty() || !(maxPixelSize >= 1) || !std::isfinite(jpegQuality)) return std::nullopt;

    QBuffer source;
    source.setData(data);
    if (!source.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&source);
    reader.setAutoTransform(true);  // EXIF orientation: the result is upright
    if (!reader.canRead()) return std::nullopt;

    // The header's size, before orientation; a quarter turn does not change the longer side.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) return std::nullopt;
    if (qint64(stored.width()) * stored.height() > kMaxSourcePixels) return std::nullopt;
    const QSize target = boundedSize(stored, std::min(maxPixelSize, double(std::numeric_limits<int>::max())));
    if (target != stored) reader.setScaledSize(target);

    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;

    QByteArray encoded;
    QBuffer destination(&encoded);
    if (!destination.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&destination, "jpeg");
    writer.setQuality(std::clamp(int(std::lround(jpegQuality * 100)), 0, 100));
    if (!writer.write(image)) return std::nullopt;
    destination.close();

    return DownsampledImage{encoded, image.width(), image.height()};
}

}  // namespace tamvelo
