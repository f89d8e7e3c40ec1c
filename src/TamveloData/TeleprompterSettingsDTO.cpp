#include "TamveloData/TeleprompterSettingsDTO.h"

#include <QHashFunctions>
#include <cmath>
#include <limits>

namespace tamvelo {

namespace {

qint64 wholeSize(double value, qint64 fallback) {
    // 2^63 as a double; anything at or beyond it has no qint64 form.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || std::trunc(value) >= limit || std::trunc(value) < -limit) return fallback;
    return qint64(std::trunc(value));
}

// Zero and negative zero are one value for equality, so they must hash alike.
size_t hashDouble(double value, size_t seed) { return ::qHash(value == 0.0 ? 0.0 : value, seed); }

}  // namespace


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

namespace tamvelo {

TeleprompterSettings TeleprompterSettingsDTO::toDomain() const {
    return TeleprompterSettings{scrollSpeed,      double(fontSizePt), fontFamily,       backgroundColor,
                                textColor,        highlightColor,     lineSpacing,      double(marginPx),
                                mirrorHorizontal, mirrorVertical,     highlightCurrentLine, voiceActivated,
                                countdownSeconds};
}

TeleprompterSettingsDTO TeleprompterSettingsDTO::fromDomain(const TeleprompterSettings& settings) {
    const TeleprompterSettingsDTO& fallback = defaultSettings();
    return TeleprompterSettingsDTO{settings.scrollSpeed,
                                   wholeSize(settings.fontSize, fallback.fontSizePt),
                                   settings.fontFamily,
                                   settings.backgroundColor,
                                   settings.textColor,
                                   settings.highlightColor,
                                   settings.lineSpacing,
                                   wholeSize(settings.marginSize, fallback.marginPx),
                                   settings.mirrorHorizontal,
                                   settings.mirrorVertical,
                                   settings.highlightCurrentLine,
                                   settings.voiceActivated,
                                   settings.countdownBeforeStart};
}

size_t qHash(const TeleprompterSettingsDTO& s, size_t seed) {
    seed = hashDouble(s.scrollSpeed, seed);
    seed = qHashMulti(seed, s.fontSizePt, s.fontFamily, s.backgroundColor, s.textColor, s.highlightColor);
    seed = hashDouble(s.lineSpacing, seed);
    return qHashMulti(seed, s.marginPx, s.mirrorHorizontal, s.mirrorVertical, s.highlightCurrentLine,
                      s.voiceActivated, s.countdownSeconds);
}

}  // namespace tamvelo
