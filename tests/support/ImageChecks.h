#pragma once
// What a screenshot test reads from a picture without comparing it pixel by pixel.
#include <QImage>
#include <QSet>

namespace tamvelo::test {

// Distinct colours in a sparse grid (every `step` pixels) over the picture: a blank window has
// one or two, a drawn view dozens.
inline int distinctColours(const QImage& image, int step = 7) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += step)
        for (int x = 0; x < image.width(); x += step) colours.insert(image.pixel(x, y));
    return int(colours.size());
}

}  // namespace tamvelo::test
