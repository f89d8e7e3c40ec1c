#pragma once
// Counts the slides of a PowerPoint file from its ZIP central directory, without unpacking.
// Any thread; reads only the given file. A file it cannot read or make sense of counts 0, a
// damaged directory counts the slide entries before the damage.
#include "TamveloDomain/SourceFormat.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tamvelo {

namespace PowerPointSlideCounter {

qint64 countPowerPointSlides(const QString& filePath, SourceFormat format);
// Start of the last occurrence of `needle` in `haystack`; none when absent or longer.
std::optional<qsizetype> lastIndexOfBytes(QByteArrayView needle, QByteArrayView haystack);

}  // namespace PowerPointSlideCounter

}  // namespace tamvelo
