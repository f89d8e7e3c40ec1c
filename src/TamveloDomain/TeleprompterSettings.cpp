#include "TamveloDomain/TeleprompterSettings.h"

namespace tamvelo {

namespace {
TeleprompterSettings preset(double speed, double size, double spacing, const char* background, const char* text,
                            const char* highlight) {
    return TeleprompterSettings{speed,
                                size,
                                QStringLiteral("SF Pro Display"),
                                QString::fromLatin1(background),
                                QString::fromLatin1(text),
                                QString::fromLatin1(highlight),
                                spacing,
                                40.0,
                                false,
                                false,
                                true,
                                false,
                                3};
}
}  // namespace

const TeleprompterSettings& TeleprompterSettings::defaultPreset() {
    static const TeleprompterSettings value = preset(1.0, 48.0, 1.5, "#0A0A0B", "#FAFAFA", "#FDE047");
    return value;
}
const TeleprompterSettings& TeleprompterSettings::fast() {
    static const TeleprompterSettings value = preset(1.5, 42.0, 1.3, "#0A0A0B", "#FAFAFA", "#FDE047");
    return value;
}
const TeleprompterSettings& TeleprompterSettings::large() {
    static const TeleprompterSettings value = preset(0.7, 56.0, 1.8, "#0A0A0B", "#FAFAFA", "#FDE047");
    return value;
}
const TeleprompterSettings& TeleprompterSettings::highContrast() {
    static const TeleprompterSettings value = preset(1.0, 48.0, 1.5, "#000000", "#FFFF00", "#00FF00");
    return value;
}

}  // namespace tamvelo
