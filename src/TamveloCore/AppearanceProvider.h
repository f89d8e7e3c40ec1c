#pragma once
// Light, dark or follow the system, from the "macAppearance" preference (0 system, 1 light,
// 2 dark; anything else follows the system). Qt 6.4 has no colour-scheme API, so "the
// system" is read from the application palette's window colour. The views take their colours
// from here: `palette` holds every palette colour by name as it looks in the current
// appearance, and changes with it. GUI thread.
#include "TamveloCore/Colors.h"

#include <QObject>
#include <QVariantMap>

namespace tamvelo {

class UserDefaults;

class AppearanceProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(int appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY colorSchemeChanged)
    Q_PROPERTY(QVariantMap palette READ palette NOTIFY colorSchemeChanged)

public:
    static constexpr auto kAppearanceKey = "macAppearance";
    enum Appearance { System = 0, Light = 1, Dark = 2 };
    Q_ENUM(Appearance)

    explicit AppearanceProvider(UserDefaults& defaults, QObject* parent = nullptr);

    int appearance() const;  // the stored value, 0 when absent
    void setAppearance(int appearance);
    ColorScheme colorScheme() const;
    bool isDark() const { return colorScheme() == ColorScheme::Dark; }
    // A palette colour as it looks in the current appearance.
    Q_INVOKABLE QColor resolve(const Color& color) const { return color.toQColor(colorScheme()); }
    // Palette member name ("tamveloBackground", "tamveloLive", ...) -> QColor in the current
    // appearance: the stored palette and the three status colours of the style palette.
    QVariantMap palette() const;
    // A view's own colours: Color::hex and Color::adaptive resolved for the current appearance.
    // A binding that uses adaptive() should also read isDark so that it follows a change.
    Q_INVOKABLE QColor hex(const QString& text) const { return resolve(Color::hex(text)); }
    Q_INVOKABLE QColor adaptive(const QString& light, const QString& dark) const {
        return resolve(Color::adaptive(light, dark));
    }

signals:
    void appearanceChanged();
    void colorSchemeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    UserDefaults& m_defaults;
    ColorScheme m_scheme = ColorScheme::Light;
};

}  // namespace tamvelo
