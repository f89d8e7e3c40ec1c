#pragma once
// The look and behaviour of the teleprompter, with four ready-made presets.
#include "Platform/JSONFields.h"

#include <QString>

namespace tamvelo {

struct TeleprompterSettings {
    double scrollSpeed = 0;
    double fontSize = 0;
    QString fontFamily;
    QString backgroundColor;
    QString textColor;
    QString highlightColor;
    double lineSpacing = 0;
    double marginSize = 0;
    bool mirrorHorizontal = false;
    bool mirrorVertical = false;
    bool highlightCurrentLine = false;
    bool voiceActivated = false;
    qint64 countdownBeforeStart = 0;

    static const TeleprompterSettings& defaultPreset();
    static const TeleprompterSettings& fast();
    static const TeleprompterSettings& large();
    static const TeleprompterSettings& highContrast();

    TAMVELO_JSON_FIELDS(TeleprompterSettings, scrollSpeed, fontSize, fontFamily, backgroundColor, textColor,
                        highlightColor, lineSpacing, marginSize, mirrorHorizontal, mirrorVertical,
                        highlightCurrentLine, voiceActivated, countdownBeforeStart)
};

}  // namespace tamvelo
