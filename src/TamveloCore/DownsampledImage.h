#pragma once
#include <QByteArray>

namespace tamvelo {

// A re-encoded image: the complete JPEG file and its pixel size.
struct DownsampledImage {
    QByteArray data;
    int width = 0;
    int height = 0;

    friend bool operator==(const DownsampledImage&, const DownsampledImage&) = default;
};

}  // namespace tamvelo
