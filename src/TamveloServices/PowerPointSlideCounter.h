#pragma once
// Counts the slides of a PowerPoint file from its ZIP central directory, without unpacking,
// through libzip (plain and ZIP64 archives). Any thread; reads only the given file. A file
// it cannot read or make sense of, damaged directories included, counts 0.
#include "TamveloDomain/SourceFormat.h"

#include <QString>
#include <optional>

namespace tamvelo {

namespace PowerPointSlideCounter {

qint64 countPowerPointSlides(const QString& filePath, SourceFormat format);
// The slides of a .pptx package; none when the file is no readable package at all.
std::optional<qint64> readPackageSlideCount(const QString& filePath);

}  // namespace PowerPointSlideCounter

}  // namespace tamvelo
