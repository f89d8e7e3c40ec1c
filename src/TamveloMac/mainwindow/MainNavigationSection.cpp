#include "TamveloMac/mainwindow/MainNavigationSection.h"

#include "TamveloCore/L10n.h"
#include "TamveloMac/kit/TamveloTheme.h"

namespace tamvelo::MainNavigationSectionInfo {

namespace {

struct SectionRow {
    MainNavigationSection section;
    const char16_t* raw;
    const char16_t* titleKey;
    const char16_t* icon;
    const char16_t* imageAsset;  // null: the symbol on a tile stands in
};

constexpr SectionRow kSectionRows[] = {
    {MainNavigationSection::home, u"home", u"nav.home", u"house", u"HomeIcon"},
    {MainNavigationSection::browser, u"browser", u"nav.web", u"globe", u"WebIcon"},
    {MainNavigationSection::keynote, u"keynote", u"software.keynote", u"k.square.fill", u"KeynoteIcon"},
    {MainNavigationSection::powerpoint, u"powerpoint", u"software.powerpoint", u"p.square.fill", u"PowerPointIcon"},
    {MainNavigationSection::all, u"all", u"nav.presentations", u"folder", u"PresentationsIcon"},
    {MainNavigationSection::starred, u"starred", u"nav.starred", u"star.fill", nullptr},
    {MainNavigationSection::recent, u"recent", u"nav.recent", u"clock", nullptr},
    {MainNavigationSection::scripts, u"scripts", u"nav.scripts", u"doc.text", u"ScriptsIcon"},
    {MainNavigationSection::sharedWithMe, u"sharedWithMe", u"nav.shared", u"person.2", u"SharedIcon"},
};

const SectionRow& rowOf(MainNavigationSection section) { return kSectionRows[int(section)]; }

}  // namespace

QString rawValue(MainNavigationSection section) { return QString::fromUtf16(rowOf(section).raw); }

std::optional<MainNavigationSection> fromRawValue(const QString& raw) {
    for (const SectionRow& row : kSectionRows)
        if (raw == QStringView(row.raw)) return row.section;
    return std::nullopt;
}

QString titleKey(MainNavigationSection section) { return QString::fromUtf16(rowOf(section).titleKey); }

QString title(MainNavigationSection section) { return L10n::localized(titleKey(section)); }

QString icon(MainNavigationSection section) { return QString::fromUtf16(rowOf(section).icon); }

std::optional<QString> imageAsset(MainNavigationSection section) {
    const char16_t* asset = rowOf(section).imageAsset;
    if (!asset) return std::nullopt;
    return QString::fromUtf16(asset);
}

QColor iconColor(MainNavigationSection section) {
    switch (section) {
    case MainNavigationSection::home: return QColor::fromRgbF(0.55f, 0.36f, 0.96f);
    case MainNavigationSection::browser: return QColor::fromRgbF(0.2f, 0.78f, 0.82f);
    case MainNavigationSection::keynote: return TamveloTheme::keynote().toQColor(ColorScheme::Light);
    case MainNavigationSection::powerpoint: return TamveloTheme::powerPoint().toQColor(ColorScheme::Light);
    case MainNavigationSection::all: return QColor::fromRgbF(0.3f, 0.45f, 0.95f);
    case MainNavigationSection::starred: return QColor::fromRgbF(0.95f, 0.68f, 0.2f);
    case MainNavigationSection::recent: return QColor::fromRgbF(0.25f, 0.78f, 0.5f);
    case MainNavigationSection::scripts: return QColor::fromRgbF(0.92f, 0.5f, 0.25f);
    case MainNavigationSection::sharedWithMe: return QColor::fromRgbF(0.9f, 0.35f, 0.55f);
    }
    return {};
}

}  // namespace tamvelo::MainNavigationSectionInfo
