import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The settings' update card: the version, the last check's outcome with its action and the two
// automatic-update switches; or, where updates are not offered here, one row that says why.
// Everything comes from `updater` (the application's UpdateController).
SurfaceCard {
    id: root
    property var updater: null
    readonly property bool offered: updater !== null && updater.availability === "ready"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color brand: "#2563eb"
    readonly property color success: "#22c55e"
    readonly property color warning: "#f59e0b"

    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    implicitWidth: 520
    // The first showing after launch probes the feed in the background; later ones change nothing.
    Component.onCompleted: if (updater) updater.refreshStatus(false)

    // One row: symbol, title over subtitle, and a trailing control.
    component SettingRow: RowLayout {
        property string icon
        property color iconColor: "gray"
        property string title
        property string subtitle
        property color subtitleColor: root.secondaryText
        default property alias trailing: trailingHolder.data
        spacing: 12
        Layout.fillWidth: true
        SymbolImage { name: parent.icon; color: parent.iconColor; size: 20 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                text: parent.parent.title
                color: Theme.dark ? "white" : "#1a1a1a"
                font.pixelSize: 13
                font.weight: Font.Medium
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                text: parent.parent.subtitle
                visible: text !== ""
                color: parent.parent.subtitleColor
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        RowLayout { id: trailingHolder }
    }

    component ToggleRow: SettingRow {
        id: toggleRow
        property bool checked
        signal toggled(bool on)
        TamveloSwitch {
            checked: toggleRow.checked
            Accessible.name: toggleRow.title
            onToggled: toggleRow.toggled(checked)
        }
    }

    component RowButton: TamveloButton {
        size: 0
        opacity: enabled ? 1 : 0.5
    }

    ColumnLayout {
        width: root.width - 2 * root.padding
        spacing: 12

        ColumnLayout {
            spacing: 2
            Text {
                text: root.tr("settings.general.version.title")
                color: Theme.dark ? "white" : "#1a1a1a"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                text: root.updater ? (Localization.currentLocale, root.updater.versionText) : ""
                color: root.secondaryText
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        // The last check's outcome and what the user can do next.
        SettingRow {
            id: statusRow
            visible: root.offered
            readonly property string status: root.updater ? root.updater.status : "unknown"
            readonly property bool found: status === "updateAvailable"
            readonly property bool warned: status === "failed" || status === "unsupported"
            icon: status === "upToDate" ? "checkmark.circle.fill"
                : found ? "arrow.down.circle.fill"
                : status === "failed" ? "exclamationmark.triangle.fill"
                : warned ? "exclamationmark.circle.fill" : "arrow.triangle.2.circlepath"
            iconColor: status === "upToDate" || found ? root.success : warned ? root.warning : root.brand
            title: root.tr(found ? "settings.general.updateAvailable" : "settings.general.checkForUpdates")
            subtitle: status === "checking" ? root.tr("settings.general.checking")
                : status === "upToDate" ? root.updater.lastCheckText
                : found ? (Localization.currentLocale, root.updater.readyText)
                : warned ? root.updater.statusText : root.tr("settings.general.checkLatest")
            subtitleColor: warned ? root.warning : root.secondaryText

            BusyIndicator {
                visible: statusRow.status === "checking"
                implicitWidth: 20
                implicitHeight: 20
                Accessible.name: root.tr("settings.general.checking")
            }
            RowButton {
                visible: statusRow.status !== "checking"
                enabled: root.updater !== null && root.updater.canCheckForUpdates
                variant: statusRow.found ? 0 : 1
                title: root.tr(statusRow.found ? "settings.general.update.install"
                               : statusRow.status === "failed" ? "common.tryAgain" : "settings.general.check")
                onClicked: if (enabled) {
                    if (statusRow.status === "failed") root.updater.refreshStatus(true)
                    else root.updater.checkForUpdates()
                }
            }
        }

        ToggleRow {
            visible: root.offered
            icon: "clock.arrow.2.circlepath"
            title: root.tr("settings.general.checkAutomatically")
            subtitle: root.tr("settings.general.checkAutomatically.subtitle")
            checked: root.updater !== null && root.updater.checksAutomatically
            onToggled: function(on) { root.updater.checksAutomatically = on }
        }
        ToggleRow {
            visible: root.offered
            enabled: root.updater !== null && root.updater.automaticDownloadsAllowed
            icon: "arrow.down.circle"
            title: root.tr("settings.general.autoDownload")
            subtitle: root.tr("settings.general.autoDownload.subtitle")
            checked: root.updater !== null && root.updater.downloadsAutomatically
            onToggled: function(on) { root.updater.downloadsAutomatically = on }
        }

        // Where updates are not offered: why, and for an unusable build the download page.
        SettingRow {
            id: managedRow
            visible: root.updater !== null && !root.offered
            readonly property bool managed: root.updater !== null && root.updater.availability === "managedByAppStore"
            icon: managed ? "app.badge" : "exclamationmark.triangle.fill"
            iconColor: managed ? "gray" : root.warning
            title: root.tr("settings.general.update.managedTitle")
            subtitle: root.tr(managed ? "settings.general.update.managedByPackageManager" : "settings.general.update.unavailable")
            RowButton {
                visible: !managedRow.managed
                title: root.tr("settings.general.download")
                onClicked: root.updater.openDownloadPage()
            }
        }
    }
}
