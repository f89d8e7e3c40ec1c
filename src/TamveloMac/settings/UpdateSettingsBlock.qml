import QtQuick
import QtQuick.Controls
import Tamvelo

// The settings' update card: the version, the last check's outcome with its action and the two
// automatic-update switches; or, where updates are not offered here, one row that says why.
// Everything comes from `updater` (the application's UpdateController).
SettingsSectionCard {
    id: root
    property var updater: null
    readonly property bool offered: updater !== null && updater.availability === "ready"

    title: root.colors.tr("settings.general.version.title")
    subtitle: updater ? (Localization.currentLocale, updater.versionText) : ""
    // The first showing after launch probes the feed in the background; later ones change nothing.
    Component.onCompleted: if (updater) updater.refreshStatus(false)

    // The last check's outcome and what the user can do next.
    SettingsRow {
        id: statusRow
        visible: root.offered
        readonly property string status: root.updater ? root.updater.status : "unknown"
        readonly property bool found: status === "updateAvailable"
        readonly property bool warned: status === "failed" || status === "unsupported"
        icon: status === "upToDate" ? "checkmark.circle.fill"
            : found ? "arrow.down.circle.fill"
            : status === "failed" ? "exclamationmark.triangle.fill"
            : warned ? "exclamationmark.circle.fill" : "arrow.triangle.2.circlepath"
        iconColor: status === "upToDate" || found ? root.colors.success : warned ? root.colors.warning : Theme.brandPrimary
        title: root.colors.tr(found ? "settings.general.updateAvailable" : "settings.general.checkForUpdates")
        subtitle: status === "checking" ? root.colors.tr("settings.general.checking")
            : status === "upToDate" ? root.updater.lastCheckText
            : found ? (Localization.currentLocale, root.updater.readyText)
            : warned ? root.updater.statusText : root.colors.tr("settings.general.checkLatest")
        subtitleColor: warned ? root.colors.warning : root.colors.secondaryText
        showDivider: true

        BusyIndicator {
            visible: statusRow.status === "checking"
            implicitWidth: 20
            implicitHeight: 20
            Accessible.name: root.colors.tr("settings.general.checking")
        }
        SettingsRowButton {
            visible: statusRow.status !== "checking"
            enabled: root.updater !== null && root.updater.canCheckForUpdates
            variant: statusRow.found ? "primary" : "secondary"
            text: root.colors.tr(statusRow.found ? "settings.general.update.install"
                                      : statusRow.status === "failed" ? "common.tryAgain" : "settings.general.check")
            onClicked: {
                if (statusRow.status === "failed") root.updater.refreshStatus(true)
                else root.updater.checkForUpdates()
            }
        }
    }

    SettingsToggleRow {
        visible: root.offered
        icon: "clock.arrow.2.circlepath"; iconColor: root.colors.gray
        title: root.colors.tr("settings.general.checkAutomatically")
        subtitle: root.colors.tr("settings.general.checkAutomatically.subtitle")
        showDivider: true
        isOn: root.updater !== null && root.updater.checksAutomatically
        onToggled: (on) => root.updater.checksAutomatically = on
    }
    SettingsToggleRow {
        visible: root.offered
        enabled: root.updater !== null && root.updater.automaticDownloadsAllowed
        icon: "arrow.down.circle"; iconColor: root.colors.gray
        title: root.colors.tr("settings.general.autoDownload")
        subtitle: root.colors.tr("settings.general.autoDownload.subtitle")
        isOn: root.updater !== null && root.updater.downloadsAutomatically
        onToggled: (on) => root.updater.downloadsAutomatically = on
    }

    // Where updates are not offered: why, and for an unusable build the download page.
    SettingsRow {
        id: managedRow
        visible: root.updater !== null && !root.offered
        readonly property bool managed: root.updater !== null && root.updater.availability === "managedByAppStore"
        icon: managed ? "app.badge" : "exclamationmark.triangle.fill"
        iconColor: managed ? root.colors.gray : root.colors.warning
        title: root.colors.tr("settings.general.update.managedTitle")
        readonly property string failure: root.updater !== null && !managed ? root.updater.downloadPageFailure : ""
        subtitle: failure !== "" ? failure
                  : root.colors.tr(managed ? "settings.general.update.managedByPackageManager" : "settings.general.update.unavailable")
        SettingsRowButton {
            visible: !managedRow.managed
            text: root.colors.tr("settings.general.download")
            onClicked: root.updater.openDownloadPage()
        }
    }
}
