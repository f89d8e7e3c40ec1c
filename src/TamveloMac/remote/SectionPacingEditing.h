#pragma once
// The section pacing editor's rules over a list of pacing sections: adding one after the last,
// editing one field of the section with a given id (slide numbers raised to at least 1, the
// target typed in whole minutes and stored in seconds), deleting, and how a row reads. Each
// operation returns the whole new list; ranges are neither sorted nor checked for overlaps, and
// a section whose end lies before its start is kept (and shown as invalid). Pure.
#include "TamveloServices/PresentationSection.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace tamvelo::SectionPacingEditing {

using Sections = std::vector<PresentationSection>;

// A new section of one slide, right after the last one's end, with a one-minute target.
Sections added(Sections sections);
Sections withTitle(Sections sections, const QString& id, const QString& title);
Sections withSlideStart(Sections sections, const QString& id, qint64 slide);
Sections withSlideEnd(Sections sections, const QString& id, qint64 slide);
Sections withTargetMinutes(Sections sections, const QString& id, qint64 minutes);
Sections removed(Sections sections, const QString& id);

// The whole minutes a target shows: truncated, never negative.
qint64 shownMinutes(double targetSeconds);
bool isValid(const PresentationSection& section);
// id, title, slideStart, slideEnd, minutes, isValid.
QVariantMap row(const PresentationSection& section);

}  // namespace tamvelo::SectionPacingEditing
