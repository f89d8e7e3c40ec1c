#include "TamveloCore/Colors.h"

#include <algorithm>
#include <cmath>

namespace tamvelo {

namespace {

ColorComponents parseHex(QStringView text) {
    // Trim every non-alphanumeric character from both ends; inner characters stay.
    qsizetype begin = 0, end = text.size();
    while (begin < end && !text[begin].isLetterOrNumber()) ++begin;
    while (end > begin && !text[end - 1].isLetterOrNumber()) --end;
    const QStringView trimmed = text.mid(begin, end - begin);

    // Read a hex integer from the start (an optional 0x prefix), stopping at the first
    // non-hex character; nothing read leaves 0.
    quint64 value = 0;
    qsizetype i = 0;
    if (trimmed.size() >= 2 && trimmed[0] == u'0' && (trimmed[1] == u'x' || trimmed[1] == u'X')) i = 2;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        if (digit < 0) break;
        value = (value << 4) | quint64(digit);  // only the low 32 bits are ever used
    }
    value &= 0xFFFFFFFFu;

    quint64 a = 255, r = 0, g = 0, b = 0;
    switch (trimmed.size()) {
    case 8: a = value >> 24; r = (value >> 16) & 0xFF; g = (value >> 8) & 0xFF; b = value & 0xFF; break;
    case 6: r = (value >> 16) & 0xFF; g = (value >> 8) & 0xFF; b = value & 0xFF; break;
    case 3: r = ((value >> 8) & 0xF) * 17; g = ((value >> 4) & 0xF) * 17; b = (value & 0xF) * 17; break;
    default: break;
    }
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

int channel(double component) {
    const double scaled = std::trunc(component * 255);
    return int(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace

Color Color::rgb(double red, double green, double blue, double opacity) {
    Color c;
    c.m_light = {red, green, blue, opacity};
    return c;
}

Color Color::hex(QStringView text) {
    Color c;
    c.m_light = parseHex(text);
    return c;
}

Color Color::adaptive(const QString& light, const QString& dark) {
    Color c;
    c.m_lightHex = light;
    c.m_dark = dark.isEmpty() ? light : dark;
    c.m_light = parseHex(light);
    return c;
}

Color Color::withOpacity(double opacity) const {
    Color c = *this;
    if (isAdaptive()) c.m_opacityScale = opacity;
    else c.m_light.opacity = opacity;
    return c;
}

ColorComponents Color::resolved(ColorScheme scheme) const {
    if (!isAdaptive()) return m_light;
    ColorComponents c = parseHex(scheme == ColorScheme::Dark ? QStringView(m_dark) : QStringView(m_lightHex));
    c.opacity *= m_opacityScale;
    return c;
}

QColor Color::toQColor(ColorScheme scheme) const {
    const ColorComponents c = resolved(scheme);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.opacity));
}

QString Color::toHex(ColorScheme scheme) const {
    const ColorComponents c = resolved(scheme);
    return QString::asprintf("#%02X%02X%02X", channel(c.red), channel(c.green), channel(c.blue));
}

#define TAMVELO_STORED_COLOR(name, expr) \
    const Color& Color::name() {         \
        static const Color value = expr; \
        return value;                    \
    }

TAMVELO_STORED_COLOR(tamveloBrand, hex(u"#2563eb"))
TAMVELO_STORED_COLOR(tamveloBrandAdaptive, adaptive("#2563eb", "#60a5fa"))
TAMVELO_STORED_COLOR(tamveloBrandLight, hex(u"#60a5fa"))
TAMVELO_STORED_COLOR(tamveloBrandDark, hex(u"#1d4ed8"))
TAMVELO_STORED_COLOR(tamveloBrandSubtle, hex(u"#2563eb").withOpacity(0.12))
TAMVELO_STORED_COLOR(tamveloCyan, hex(u"#97E1F8"))
TAMVELO_STORED_COLOR(tamveloAccentLight, hex(u"#97E1F8"))
TAMVELO_STORED_COLOR(tamveloWebAccent, adaptive("#0891B2", "#22D3EE"))
TAMVELO_STORED_COLOR(tamveloBackground, adaptive("#FAFBFC", "#09090B"))
TAMVELO_STORED_COLOR(tamveloBackgroundElevated, adaptive("#FFFFFF", "#09090B"))
TAMVELO_STORED_COLOR(tamveloBackgroundSecondary, adaptive("#F4F4F5", "#27272A"))
TAMVELO_STORED_COLOR(tamveloBorder, adaptive("#E4E4E7", "#27272A"))
TAMVELO_STORED_COLOR(tamveloBackgroundLight, hex(u"#FAFBFC"))
TAMVELO_STORED_COLOR(tamveloBackgroundElevatedLight, rgb(1, 1, 1))
TAMVELO_STORED_COLOR(tamveloTextPrimary, adaptive("#18181B", "#FAFAFA"))
TAMVELO_STORED_COLOR(tamveloTextSecondary, adaptive("#52525B", "#A1A1AA"))
TAMVELO_STORED_COLOR(tamveloTextTertiary, adaptive("#A1A1AA", "#71717A"))
TAMVELO_STORED_COLOR(tamveloTextPrimaryLight, hex(u"#18181B"))
TAMVELO_STORED_COLOR(tamveloTextSecondaryLight, hex(u"#52525B"))
TAMVELO_STORED_COLOR(tamveloSuccess, hex(u"#16a34a"))
TAMVELO_STORED_COLOR(tamveloWarning, hex(u"#F59E0B"))
TAMVELO_STORED_COLOR(tamveloError, hex(u"#EF4444"))
TAMVELO_STORED_COLOR(tamveloInfo, hex(u"#2563EB"))
TAMVELO_STORED_COLOR(teleprompterBackground, hex(u"#000000"))
TAMVELO_STORED_COLOR(teleprompterText, hex(u"#FAFAFA"))
TAMVELO_STORED_COLOR(teleprompterHighlight, hex(u"#97E1F8"))
TAMVELO_STORED_COLOR(teleprompterDimmed, hex(u"#52525B"))

#undef TAMVELO_STORED_COLOR

LinearGradient tamveloBrandGradient() {
    return {{Color::tamveloBrand(), Color::tamveloCyan()}, QPointF(0, 0), QPointF(1, 1)};
}

namespace ShapeStyle {
Color tamveloBrand() { return Color::hex(u"#2563eb"); }
Color tamveloBrandAdaptive() { return Color::adaptive("#2563eb", "#60a5fa"); }
Color tamveloBrandLight() { return Color::hex(u"#60a5fa"); }
Color tamveloBrandDark() { return Color::hex(u"#1d4ed8"); }
Color tamveloCyan() { return Color::hex(u"#97E1F8"); }
Color tamveloBackground() { return Color::adaptive("#FAFBFC", "#09090B"); }
Color tamveloBackgroundElevated() { return Color::adaptive("#FFFFFF", "#09090B"); }
Color tamveloBackgroundSecondary() { return Color::adaptive("#F4F4F5", "#27272A"); }
Color tamveloBackgroundLight() { return Color::hex(u"#FAFBFC"); }
Color tamveloBorder() { return Color::adaptive("#E4E4E7", "#27272A"); }
Color tamveloTextPrimary() { return Color::adaptive("#18181B", "#FAFAFA"); }
Color tamveloTextSecondary() { return Color::adaptive("#52525B", "#A1A1AA"); }
Color tamveloTextTertiary() { return Color::adaptive("#A1A1AA", "#71717A"); }
Color tamveloTextPrimaryLight() { return Color::hex(u"#18181B"); }
Color tamveloTextSecondaryLight() { return Color::hex(u"#52525B"); }
Color tamveloSuccess() { return Color::hex(u"#16a34a"); }
Color tamveloWarning() { return Color::hex(u"#F59E0B"); }
Color tamveloError() { return Color::hex(u"#EF4444"); }
Color tamveloInfo() { return Color::hex(u"#2563EB"); }
Color tamveloConnected() { return Color::hex(u"#22c55e"); }
Color tamveloLive() { return Color::hex(u"#ef4444"); }
Color tamveloWaiting() { return Color::hex(u"#f59e0b"); }
}  // namespace ShapeStyle

}  // namespace tamvelo
