#pragma once
// The nine destinations of the main window, in the order every list of them follows, with what
// each list shows for one: a localised title, a symbol, an optional image tile and a colour.
// The sidebar lists seven of them; `starred` and `recent` are reached from elsewhere.
#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace tamvelo {

enum class MainNavigationSection { home, browser, keynote, powerpoint, all, starred, recent, scripts, sharedWithMe };

namespace MainNavigationSectionInfo {

inline constexpr std::array allCases{MainNavigationSection::home,    MainNavigationSection::browser,
                                     MainNavigationSection::keynote, MainNavigationSection::powerpoint,
                                     MainNavigationSection::all,     MainNavigationSection::starred,
                                     MainNavigationSection::recent,  MainNavigationSection::scripts,
                                     MainNavigationSection::sharedWithMe};

// The case name ("home", ..., "sharedWithMe"); also the section's id.
QString rawValue(MainNavigationSection section);
// Exactly a raw value (letter case counts); anything else is no section.
std::optional<MainNavigationSection> fromRawValue(const QString& raw);
QString titleKey(MainNavigationSection section);
QString title(MainNavigationSection section);  // in the current language
QString icon(MainNavigationSection section);   // symbol name of the icon set
std::optional<QString> imageAsset(MainNavigationSection section);
QColor iconColor(MainNavigationSection section);

}  // namespace MainNavigationSectionInfo

}  // namespace tamvelo
