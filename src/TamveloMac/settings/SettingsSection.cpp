#include "TamveloMac/settings/SettingsSection.h"

#include <QList>

namespace tamvelo {

const QList<SettingsSectionInfo>& allSettingsSections() {
    static const QList<SettingsSectionInfo> sections{
        {SettingsSection::general, "general", "settings.section.general.title", "general"},
        {SettingsSection::account, "account", "settings.section.profile.title", "profile"},
        {SettingsSection::permissions, "permissions", "settings.section.permissions.title", "permissions"},
        {SettingsSection::about, "about", "settings.section.about.title", nullptr},
        {SettingsSection::help, "help", "settings.section.helpCenter.title", "help-center"},
        {SettingsSection::changelog, "changelog", "settings.section.changelog.title", "changelog"},
    };
    return sections;
}

std::optional<SettingsSection> settingsSectionFromRaw(const QString& raw) {
    for (const SettingsSectionInfo& info : allSettingsSections())
        if (raw == QLatin1String(info.rawValue)) return info.section;
    return std::nullopt;
}

QString rawValue(SettingsSection section) {
    for (const SettingsSectionInfo& info : allSettingsSections())
        if (info.section == section) return QString::fromLatin1(info.rawValue);
    return {};
}

}  // namespace tamvelo
