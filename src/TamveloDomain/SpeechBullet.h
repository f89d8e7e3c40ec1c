#pragma once
// One timed talking point of a speech, as the timer engine delivers it and remotes show it.
#include "Platform/JSONFields.h"

#include <QString>
#include <optional>

namespace tamvelo {

struct SpeechBullet {
    qint64 id = 0;
    std::optional<QString> title;
    QString content;
    std::optional<qint64> durationSeconds;  // at least 1 makes the bullet timed
    std::optional<qint64> linkedSlideNumber;

    // The title when present and not empty, otherwise the content.
    QString displayTitle() const { return title && !title->isEmpty() ? *title : content; }

    TAMVELO_JSON_FIELDS(SpeechBullet, id, title, content, durationSeconds, linkedSlideNumber)
};

}  // namespace tamvelo
