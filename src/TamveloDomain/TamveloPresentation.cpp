#include "TamveloDomain/TamveloPresentation.h"

#include <algorithm>

namespace tamvelo {

const TamveloSlide* TamveloPresentation::slide(qint64 number) const {
    const auto it = std::find_if(slides.begin(), slides.end(), [&](const TamveloSlide& s) { return s.number == number; });
    return it == slides.end() ? nullptr : &*it;
}

std::optional<QString> TamveloPresentation::notesFor(qint64 slideNumber) const {
    const auto it = notes.find(slideNumber);
    if (it == notes.end()) return std::nullopt;
    return it->second;
}

void TamveloPresentation::setNotes(const QString& text, qint64 slideNumber) {
    if (text.isEmpty()) notes.erase(slideNumber);
    else notes[slideNumber] = text;
}

bool TamveloPresentation::hasNotes() const {
    return std::any_of(notes.begin(), notes.end(), [](const auto& entry) { return !entry.second.isEmpty(); });
}

void TamveloPresentation::setThumbnailData(std::optional<QByteArray> bytes, qint64 slideNumber) {
    const auto it = std::find_if(slides.begin(), slides.end(), [&](const TamveloSlide& s) { return s.number == slideNumber; });
    if (it != slides.end()) it->thumbnailData = std::move(bytes);
}

}  // namespace tamvelo
