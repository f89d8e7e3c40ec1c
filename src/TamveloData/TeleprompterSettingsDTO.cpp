#include "TamveloData/TeleprompterSettingsDTO.h"

namespace tamvelo {

const TeleprompterSettingsDTO& TeleprompterSettingsDTO::defaultSettings() {
    // A function-local static is initialised once, safely against concurrent first reads.
    static const TeleprompterSettingsDTO settings{
        .scrollSpeed = 1.0,
        .fontSizePt = 48,
        .fontFamily = QStringLiteral("SF Pro Display"),
        .backgroundColor = QStringLiteral("#0A0A0B"),
        .textColor = QStringLiteral("#FAFAFA"),
        .highlightColor = QStringLiteral("#FDE047"),
        .lineSpacing = 1.5,
        .marginPx = 40,
        .mirrorHorizontal = false,
        .mirrorVertical = false,
        .highlightCurrentLine = true,
        .voiceActivated = false,
        .countdownSeconds = 3,
    };
    return settings;
}

}  // namespace tamvelo
