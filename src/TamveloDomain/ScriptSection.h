#pragma once
// One section of a speech script, with its estimated duration.
#include "Platform/JSONFields.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct ScriptSection {
    QUuid id;
    QString content;
    std::optional<qint64> linkedSlideNumber;
    std::optional<double> estimatedDuration;  // seconds

    // The set duration when present (even 0 or negative), else the words at 150 per minute.
    double effectiveDurationSeconds() const;

    TAMVELO_JSON_FIELDS(ScriptSection, id, content, linkedSlideNumber, estimatedDuration)
};

// Words of a text by the ICU word boundaries; punctuation and spaces are not words.
qint64 countWords(const QString& text);

size_t qHash(const ScriptSection& section, size_t seed = 0);

}  // namespace tamvelo
