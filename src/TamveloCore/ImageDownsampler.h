#pragma once
// Shrinks an encoded image of any readable format into an upright JPEG in one pass, decoding
// at the reduced size where the format allows it. Pure; safe on any thread and in parallel.
#include <optional>

#include "TamveloCore/DownsampledImage.h"

namespace tamvelo {

class ImageDownsampler final {
public:
    ImageDownsampler() = delete;

    // `maxPixelSize` bounds the longer side of the result (never enlarged); `jpegQuality` is
    // 0 to 1. None when the bytes are no readable image or any step fails.
    static std::optional<DownsampledImage> downsampleAndEncode(const QByteArray& data, double maxPixelSize,
                                                               double jpegQuality);
};

}  // namespace tamvelo
