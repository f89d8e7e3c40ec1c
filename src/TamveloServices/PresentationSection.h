#pragma once
// A named range of slides with the time the presenter plans to spend on it.
#include "Platform/JSONFields.h"

#include <QString>

namespace tamvelo {

struct PresentationSection {
    QString id;
    QString title;
    qint64 slideStart = 0;  // 1-based
    qint64 slideEnd = 0;    // inclusive
    double targetDuration = 0;  // seconds

    bool isUsable() const { return slideStart >= 1 && slideEnd >= slideStart; }
    bool contains(qint64 slide) const { return slideStart <= slide && slide <= slideEnd; }

    TAMVELO_JSON_FIELDS(PresentationSection, id, title, slideStart, slideEnd, targetDuration)
};

}  // namespace tamvelo
