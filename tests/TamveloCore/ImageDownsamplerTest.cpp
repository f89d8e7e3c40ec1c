#include "TamveloCore/ImageDownsampler.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

// Left half red, right half blue, so orientation can be checked after decoding.
QImage twoColourImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// Adds an APP1 Exif segment holding only the Orientation tag, after the JFIF header.
QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation) {
    const QByteArray tiff = QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8)   // big-endian, IFD at 8
                            + QByteArray("\x00\x01", 2)                       // one entry
                            + QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8)  // Orientation, SHORT, 1
                            + char(orientation >> 8) + char(orientation & 0xff) + QByteArray(2, '\0')
                            + QByteArray(4, '\0');                            // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = payload.size() + 2;
    const QByteArray segment = QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + payload;
    int at = 2;  // after SOI
    if (quint8(jpeg[2]) == 0xff && quint8(jpeg[3]) == 0xe0) at += 2 + (quint8(jpeg[4]) << 8 | quint8(jpeg[5]));
    return jpeg.insert(at, segment);
}

QImage decoded(const DownsampledImage& result) {
    return QImage::fromData(result.data, "JPEG");
}

bool isJpeg(const QByteArray& bytes) { return bytes.startsWith("\xff\xd8") && bytes.endsWith("\xff\xd9"); }

struct DownsampleCase {
    const char* name;
    std::function<QByteArray()> source;
    double maxPixelSize;
    std::optional<QSize> expected;  // none: no result
};
TAMVELO_PRINT_CASE_BY_NAME(DownsampleCase)

class ImageDownsamplerTest : public testing::TestWithParam<DownsampleCase> {};

TEST_P(ImageDownsamplerTest, BoundsTheLongerSideAndEncodesJpeg) {
    const DownsampleCase& c = GetParam();
    const std::optional<DownsampledImage> result = ImageDownsampler::downsampleAndEncode(c.source(), c.maxPixelSize, 0.85);
    ASSERT_EQ(result.has_value(), c.expected.has_value());
    if (!result) return;
    EXPECT_EQ(QSize(result->width, result->height), *c.expected);
    EXPECT_TRUE(isJpeg(result->data));
    EXPECT_EQ(decoded(*result).size(), *c.expected);
}

// A header claiming 30000 x 30000 pixels (900 megapixels) over a handful of bytes.
QByteArray hugeHeader() { return QByteArray("P6\n30000 30000\n255\n") + QByteArray(64, '\x7f'); }

INSTANTIATE_TEST_SUITE_P(
    Sources, ImageDownsamplerTest,
    testing::Values(
        DownsampleCase{"not_an_image", [] { return QByteArray("this is not an image at all"); }, 1024, std::nullopt},
        DownsampleCase{"empty_bytes", [] { return QByteArray(); }, 1024, std::nullopt},
        DownsampleCase{"truncated_jpeg", [] { return encode(twoColourImage(800, 600), "JPEG").left(40); }, 1024,
                       std::nullopt},
        DownsampleCase{"huge_header_refused", hugeHeader, 1024, std::nullopt},
        DownsampleCase{"zero_bound", [] { return encode(twoColourImage(80, 60), "PNG"); }, 0, std::nullopt},
        DownsampleCase{"landscape_jpeg", [] { return encode(twoColourImage(4000, 3000), "JPEG"); }, 1024,
                       QSize(1024, 768)},
        DownsampleCase{"portrait_png", [] { return encode(twoColourImage(1500, 3000), "PNG"); }, 1024,
                       QSize(512, 1024)},
        DownsampleCase{"small_not_enlarged", [] { return encode(twoColourImage(300, 200), "PNG"); }, 1024,
                       QSize(300, 200)},
        DownsampleCase{"fractional_bound_not_exceeded", [] { return encode(twoColourImage(2000, 1000), "PNG"); },
                       640.5, QSize(640, 320)}),
    [](const testing::TestParamInfo<DownsampleCase>& info) { return std::string(info.param.name); });

TEST(ImageDownsamplerOrientationTest, QuarterTurnComesOutUprightWithSwappedSizes) {
    // Stored 4000 x 2000 landscape, tagged "rotate 90 degrees clockwise to display".
    const QByteArray rotated = withExifOrientation(encode(twoColourImage(4000, 2000), "JPEG"), 6);
    QBuffer probe;
    probe.setData(rotated);
    ASSERT_EQ(QImageReader(&probe).transformation(), QImageIOHandler::TransformationRotate90);

    const std::optional<DownsampledImage> result = ImageDownsampler::downsampleAndEncode(rotated, 1024, 0.85);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(QSize(result->width, result->height), QSize(512, 1024));
    const QImage image = decoded(*result);
    ASSERT_EQ(image.size(), QSize(512, 1024));
    // The stored left half (red) is on top once turned upright.
    const QColor top = image.pixelColor(256, 100);
    const QColor bottom = image.pixelColor(256, 900);
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 60);
}

TEST(ImageDownsamplerQualityTest, LowerQualityGivesSmallerFile) {
    QImage noisy(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    const QByteArray source = encode(noisy, "PNG");
    const auto low = ImageDownsampler::downsampleAndEncode(source, 1024, 0.1);
    const auto high = ImageDownsampler::downsampleAndEncode(source, 1024, 0.95);
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->data.size() * 2, high->data.size());
}

}  // namespace
