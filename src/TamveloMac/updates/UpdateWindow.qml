import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Tamvelo

// The update window: a found update with its release notes, the download's progress, ready to
// install, up to date, or what went wrong. Shown while `updater.window` names a state.
Window {
    id: root
    property var updater: null
    readonly property string state: updater ? updater.window : ""

    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    title: tr("menuBar.checkForUpdates").replace("…", "")
    // Wide enough for its row of buttons, which are long in some languages.
    width: Math.max(480, buttons.implicitWidth + 40)
    height: content.implicitHeight + 40
    minimumWidth: Math.max(400, buttons.implicitWidth + 40)
    flags: Qt.Dialog
    color: Theme.colors.background
    LayoutMirroring.enabled: Localization.isRightToLeft
    LayoutMirroring.childrenInherit: true
    visible: state !== ""
    onClosing: if (updater) updater.closeWindow()
    // Asked for from the tray while another window is in front: come forward.
    onVisibleChanged: if (visible) { raise(); requestActivate() }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Text {
            text: root.state === "found" || root.state === "downloading" || root.state === "ready"
                  ? root.tr("settings.general.updateAvailable") : root.tr("settings.general.checkForUpdates")
            textFormat: Text.PlainText
            color: Theme.colors.textPrimary
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft  // set, so that it follows the window's direction
            color: root.state === "error" ? Theme.colors.warning : Theme.colors.textSecondary
            text: root.state === "found" || root.state === "ready" ? (Localization.currentLocale, root.updater.offerText)
                : root.state === "downloading" ? root.tr("settings.general.update.downloading")
                : root.updater ? root.updater.windowText : ""
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            visible: root.state === "found" && root.updater.isCritical
            text: root.tr("settings.general.update.critical")
            textFormat: Text.PlainText
            color: Theme.colors.warning
            font.weight: Font.Medium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ScrollView {
            visible: root.state === "found" && root.updater.releaseNotes !== ""
            // The window's width comes from its buttons; wrapped notes take what is left.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.preferredHeight: 160
            contentWidth: availableWidth
            TamveloTextArea {
                readOnly: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: root.updater ? root.updater.releaseNotes : ""
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.textPrimary
                background: Rectangle { radius: 8; color: Theme.colors.surface; border.width: 1; border.color: Theme.colors.border }
                Accessible.name: root.tr("settings.general.update.releaseNotes")
            }
        }
        ProgressBar {
            visible: root.state === "downloading"
            Layout.fillWidth: true
            value: root.updater ? root.updater.downloadProgress : 0
            Accessible.name: root.tr("settings.general.update.downloading")
        }
        RowLayout {
            id: buttons
            Layout.alignment: Qt.AlignRight
            spacing: 8
            TamveloButton {
                visible: root.state === "found" && !root.updater.isCritical
                variant: 3
                title: root.tr("settings.general.update.skip")
                onClicked: root.updater.skipThisVersion()
            }
            TamveloButton {
                visible: root.state === "found" || root.state === "ready" || root.state === "downloading"
                variant: 1
                title: root.tr("settings.general.update.later")
                onClicked: root.updater.closeWindow()
            }
            TamveloButton {
                visible: root.state === "found"
                title: root.tr("settings.general.update.install")
                onClicked: root.updater.download()
            }
            TamveloButton {
                visible: root.state === "ready"
                enabled: root.updater.canCheckForUpdates  // not again while it installs
                title: root.tr("settings.general.update.installAndRelaunch")
                onClicked: root.updater.installAndRelaunch()
            }
            TamveloButton {
                visible: root.state === "upToDate" || root.state === "error"
                title: root.tr("common.button.ok")
                onClicked: root.updater.closeWindow()
            }
        }
    }
}
