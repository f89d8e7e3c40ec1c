#include "TamveloDomain/ScriptSection.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>

namespace tamvelo {

qint64 countWords(const QString& text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qint64 words = 0;
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        // A segment ending a word is a word (letters, numbers, ideographs); the rest is
        // spacing and punctuation.
        if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            for (qsizetype i = start; i < end; ++i) {
                if (text.at(i).isLetterOrNumber()) {
                    ++words;
                    break;
                }
            }
        }
        start = end;
    }
    return words;
}

double ScriptSection::effectiveDurationSeconds() const {
    if (estimatedDuration) return *estimatedDuration;
    return double(countWords(content)) / 150.0 * 60.0;
}

size_t qHash(const ScriptSection& section, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, section.id);
    seed = combine(seed, section.content);
    seed = combine(seed, section.linkedSlideNumber.has_value());
    if (section.linkedSlideNumber) seed = combine(seed, *section.linkedSlideNumber);
    seed = combine(seed, section.estimatedDuration.has_value());
    if (section.estimatedDuration) seed = combine(seed, *section.estimatedDuration == 0.0 ? 0.0 : *section.estimatedDuration);
    return seed;
}

}  // namespace tamvelo
