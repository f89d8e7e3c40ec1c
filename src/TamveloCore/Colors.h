#pragma once
// The application's colours: made from hex strings, optionally with a second hex string for
// the dark appearance, converted back to hex, and the shared palette. Values are immutable
// and usable on any thread.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>

namespace tamvelo {

enum class ColorScheme { Light, Dark };

// sRGB components between 0 and 1.
struct ColorComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;
    bool operator==(const ColorComponents&) const = default;
};

class Color {
public:
    Color() = default;
    static Color rgb(double red, double green, double blue, double opacity = 1);
    // "#2563eb", "2563EB", "#fff", "80FF0000" (alpha first); anything else is opaque black.
    static Color hex(QStringView text);
    // Shows `light` in the light appearance and `dark` in the dark one; the strings are read
    // each time the colour is resolved.
    static Color adaptive(const QString& light, const QString& dark);

    Color withOpacity(double opacity) const;
    bool isAdaptive() const { return !m_dark.isEmpty(); }
    ColorComponents resolved(ColorScheme scheme) const;
    QColor toQColor(ColorScheme scheme) const;
    // "#" and six upper-case hex digits of red, green and blue in that appearance.
    QString toHex(ColorScheme scheme = ColorScheme::Light) const;

    bool operator==(const Color&) const = default;

    // The stored palette: created once, on first use.
    static const Color& tamveloBrand();
    static const Color& tamveloBrandAdaptive();
    static const Color& tamveloBrandLight();
    static const Color& tamveloBrandDark();
    static const Color& tamveloBrandSubtle();
    static const Color& tamveloCyan();
    static const Color& tamveloAccentLight();
    static const Color& tamveloWebAccent();
    static const Color& tamveloBackground();
    static const Color& tamveloBackgroundElevated();
    static const Color& tamveloBackgroundSecondary();
    static const Color& tamveloBorder();
    static const Color& tamveloBackgroundLight();
    static const Color& tamveloBackgroundElevatedLight();
    static const Color& tamveloTextPrimary();
    static const Color& tamveloTextSecondary();
    static const Color& tamveloTextTertiary();
    static const Color& tamveloTextPrimaryLight();
    static const Color& tamveloTextSecondaryLight();
    static const Color& tamveloSuccess();
    static const Color& tamveloWarning();
    static const Color& tamveloError();
    static const Color& tamveloInfo();
    static const Color& teleprompterBackground();
    static const Color& teleprompterText();
    static const Color& teleprompterHighlight();
    static const Color& teleprompterDimmed();

private:
    ColorComponents m_light;
    QString m_lightHex;  // set for adaptive colours
    QString m_dark;      // dark hex string; empty for a single colour
    double m_opacityScale = 1;
};

// A linear gradient: evenly spaced stops from `start` to `end` in unit coordinates.
struct LinearGradient {
    QList<Color> stops;
    QPointF start;
    QPointF end;
    bool operator==(const LinearGradient&) const = default;
};

// The brand gradient: brand blue to cyan, top-leading to bottom-trailing; built on each call.
LinearGradient tamveloBrandGradient();

// The palette as fill and foreground styles: built anew on every call.
namespace ShapeStyle {
Color tamveloBrand();
Color tamveloBrandAdaptive();
Color tamveloBrandLight();
Color tamveloBrandDark();
Color tamveloCyan();
Color tamveloBackground();
Color tamveloBackgroundElevated();
Color tamveloBackgroundSecondary();
Color tamveloBackgroundLight();
Color tamveloBorder();
Color tamveloTextPrimary();
Color tamveloTextSecondary();
Color tamveloTextTertiary();
Color tamveloTextPrimaryLight();
Color tamveloTextSecondaryLight();
Color tamveloSuccess();
Color tamveloWarning();
Color tamveloError();
Color tamveloInfo();
Color tamveloConnected();
Color tamveloLive();
Color tamveloWaiting();
}  // namespace ShapeStyle

}  // namespace tamvelo
