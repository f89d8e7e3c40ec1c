#include "TamveloMac/remote/SectionPacingEditing.h"

#include "TamveloData/UUIDString.h"

#include <QUuid>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tamvelo::SectionPacingEditing {

namespace {

// Minutes beyond this would not fit the seconds; the field keeps the largest that does.
constexpr qint64 kMaxMinutes = std::numeric_limits<qint64>::max() / 60;

template <typename Change>
Sections edited(Sections sections, const QString& id, Change change) {
    const auto found = std::find_if(sections.begin(), sections.end(), [&id](const PresentationSection& s) { return s.id == id; });
    if (found != sections.end()) change(*found);
    return sections;
}

}  // namespace

Sections added(Sections sections) {
    const qint64 last = sections.empty() ? 0 : sections.back().slideEnd;
    const qint64 first = last < std::numeric_limits<qint64>::max() ? last + 1 : last;
    sections.push_back({upperUUIDString(QUuid::createUuid()), QString(), first, first, 60.0});
    return sections;
}

Sections withTitle(Sections sections, const QString& id, const QString& title) {
    return edited(std::move(sections), id, [&title](PresentationSection& s) { s.title = title; });
}

Sections withSlideStart(Sections sections, const QString& id, qint64 slide) {
    return edited(std::move(sections), id, [slide](PresentationSection& s) { s.slideStart = std::max<qint64>(slide, 1); });
}

Sections withSlideEnd(Sections sections, const QString& id, qint64 slide) {
    return edited(std::move(sections), id, [slide](PresentationSection& s) { s.slideEnd = std::max<qint64>(slide, 1); });
}

Sections withTargetMinutes(Sections sections, const QString& id, qint64 minutes) {
    const qint64 kept = std::clamp<qint64>(minutes, 0, kMaxMinutes);
    return edited(std::move(sections), id, [kept](PresentationSection& s) { s.targetDuration = double(kept) * 60.0; });
}

Sections removed(Sections sections, const QString& id) {
    std::erase_if(sections, [&id](const PresentationSection& s) { return s.id == id; });
    return sections;
}

qint64 shownMinutes(double targetSeconds) {
    if (!(targetSeconds > 0)) return 0;
    const double minutes = std::trunc(targetSeconds / 60.0);
    return minutes >= double(kMaxMinutes) ? kMaxMinutes : qint64(minutes);
}

bool isValid(const PresentationSection& section) { return section.slideStart > 0 && section.slideEnd >= section.slideStart; }

QVariantMap row(const PresentationSection& section) {
    return {{QStringLiteral("id"), section.id},
            {QStringLiteral("title"), section.title},
            {QStringLiteral("slideStart"), section.slideStart},
            {QStringLiteral("slideEnd"), section.slideEnd},
            {QStringLiteral("minutes"), shownMinutes(section.targetDuration)},
            {QStringLiteral("isValid"), isValid(section)}};
}

}  // namespace tamvelo::SectionPacingEditing
