#pragma once
// The teleprompter settings of a script, stored as one nested object in its row.
#include "Platform/JSONFields.h"
#include "TamveloDomain/TeleprompterSettings.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>

namespace tamvelo {

struct TeleprompterSettingsDTO {
    double scrollSpeed = 0;
    qint64 fontSizePt = 0;
    QString fontFamily;
    QString backgroundColor;
    QString textColor;
    QString highlightColor;
    double lineSpacing = 0;
    qint64 marginPx = 0;
    bool mirrorHorizontal = false;
    bool mirrorVertical = false;
    bool highlightCurrentLine = false;
    bool voiceActivated = false;
    qint64 countdownSeconds = 0;
    TAMVELO_JSON_FIELDS(TeleprompterSettingsDTO, scrollSpeed, fontSizePt, fontFamily, backgroundColor, textColor,
                        highlightColor, lineSpacing, marginPx, mirrorHorizontal, mirrorVertical,
                        highlightCurrentLine, voiceActivated, countdownSeconds)

    // The settings a new script starts with; made once, on first use, and never changed.
    static const TeleprompterSettingsDTO& defaultSettings();

    // The teleprompter's own settings, field by field; sizes become whole numbers by
    // truncation, and a size with no whole-number form (not finite, out of range) takes the
    // default's value.
    TeleprompterSettings toDomain() const;
    static TeleprompterSettingsDTO fromDomain(const TeleprompterSettings& settings);
};

size_t qHash(const TeleprompterSettingsDTO& settings, size_t seed = 0);

}  // namespace tamvelo
