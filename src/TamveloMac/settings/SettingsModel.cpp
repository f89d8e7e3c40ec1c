#include "TamveloMac/settings/SettingsModel.h"

#include "Platform/MainBundle.h"
#include "Platform/PropertyList.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/settings/SettingsSection.h"

namespace tamvelo {

namespace {

const QString kDefaultWebsite = QStringLiteral("https://tamvelo.app");

}  // namespace

SettingsModel::SettingsModel(UserDefaults& defaults, Environment environment, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_environment(std::move(environment)) {
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kSelectedSectionKey)) emit selectedSectionChanged();
        else if (key == QLatin1String(kLaunchAtLoginKey)) emit launchAtLoginChanged();
        else if (key == QLatin1String(kShowMenuBarIconKey)) emit showMenuBarIconChanged();
    });
}

QString SettingsModel::selectedSection() const {
    return m_defaults.stringValue(QString::fromLatin1(kSelectedSectionKey)).value_or(QStringLiteral("general"));
}

void SettingsModel::setSelectedSection(const QString& raw) { m_defaults.set(QString::fromLatin1(kSelectedSectionKey), raw); }

QString SettingsModel::page() const {
    return rawValue(settingsSectionFromRaw(selectedSection()).value_or(SettingsSection::general));
}

QVariantList SettingsModel::sections() const {
    QVariantList list;
    for (const SettingsSectionInfo& info : allSettingsSections()) {
        const bool support = info.section == SettingsSection::about || info.section == SettingsSection::help ||
                             info.section == SettingsSection::changelog;
        list.append(QVariantMap{{QStringLiteral("rawValue"), QString::fromLatin1(info.rawValue)},
                                {QStringLiteral("titleKey"), QString::fromLatin1(info.titleKey)},
                                {QStringLiteral("image"), info.imageAsset ? QString::fromLatin1(info.imageAsset) : QString()},
                                {QStringLiteral("group"), support ? 2 : 1}});
    }
    return list;
}

bool SettingsModel::launchAtLogin() const { return m_defaults.boolValue(QString::fromLatin1(kLaunchAtLoginKey), false); }

void SettingsModel::setLaunchAtLogin(bool enabled) {
    if (enabled == launchAtLogin() && m_defaults.contains(QString::fromLatin1(kLaunchAtLoginKey))) return;
    m_defaults.set(QString::fromLatin1(kLaunchAtLoginKey), enabled);
    if (const std::optional<QString> failure = m_environment.loginItem.setEnabled(enabled))
        m_logger.error(u"Failed to update login item (enabled=%{bool}d): %s", enabled, *failure);
}

bool SettingsModel::showMenuBarIcon() const { return m_defaults.boolValue(QString::fromLatin1(kShowMenuBarIconKey), true); }

void SettingsModel::setShowMenuBarIcon(bool shown) {
    if (shown == showMenuBarIcon() && m_defaults.contains(QString::fromLatin1(kShowMenuBarIconKey))) return;
    m_defaults.set(QString::fromLatin1(kShowMenuBarIconKey), shown);
}

void SettingsModel::setShowRestartAlert(bool shown) {
    if (shown == m_showRestartAlert) return;
    m_showRestartAlert = shown;
    emit showRestartAlertChanged();
}

QString SettingsModel::appVersion() {
    return MainBundle::infoDictionary().string(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("1.0.0"));
}

QString SettingsModel::buildNumber() {
    return MainBundle::infoDictionary().string(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("1"));
}

QUrl SettingsModel::configuredWebsite() {
    const QUrl url(MainBundle::infoDictionary().string(QStringLiteral("WEBSITE_URL")).value_or(QString()), QUrl::StrictMode);
    const bool usable = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
    return usable ? url.adjusted(QUrl::StripTrailingSlash) : QUrl(kDefaultWebsite);
}

QString SettingsModel::format(const QString& key, const QStringList& args) {
    if (args.size() == 1) return L10n::localized(key, {args[0]});
    if (args.size() == 2) return L10n::localized(key, {args[0], args[1]});
    return L10n::localized(key);
}

void SettingsModel::restartApp() {
    setShowRestartAlert(false);
    if (!m_environment.restart) return;
    if (const std::optional<QString> failure = m_environment.restart())
        m_logger.error(u"Failed to restart app: %s", *failure);
}

void SettingsModel::openWebPage(const QString& path) {
    const QUrl url(m_environment.website.toString() + path, QUrl::StrictMode);
    if (!url.isValid() || !m_environment.openURL) return;
    m_environment.openURL(url);
}

void SettingsModel::close() {
    if (m_environment.closeSettings) m_environment.closeSettings();
}

void SettingsModel::quit() {
    if (m_environment.quit) m_environment.quit();
}

}  // namespace tamvelo
