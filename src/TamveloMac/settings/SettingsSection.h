#pragma once
// The sections of the settings, in the order of their sidebar: raw value, title key and the
// image drawn beside the title (none for About, which shows the application icon).
#include <QString>
#include <QStringList>
#include <optional>

namespace tamvelo {

enum class SettingsSection { general, account, permissions, about, help, changelog };

struct SettingsSectionInfo {
    SettingsSection section;
    const char* rawValue;
    const char* titleKey;
    const char* imageAsset;  // null for none
};

// Every section in sidebar order.
const QList<SettingsSectionInfo>& allSettingsSections();
// Exactly one of the raw values, letter case included; anything else gives none.
std::optional<SettingsSection> settingsSectionFromRaw(const QString& raw);
QString rawValue(SettingsSection section);

}  // namespace tamvelo
