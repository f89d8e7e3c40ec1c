import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// Joining a presentation through a share link: shown while the deep-link router asks for the
// confirmation, over whatever the window shows. It loads what the link grants once per
// showing, joins on confirmation and shows the outcome; every action is the router's, and
// however the sheet goes away the router is reset.
Popup {
    id: sheet
    objectName: "joinPresentationSheet"
    readonly property var router: DeepLinks
    readonly property bool joined: router.hasJoinResult
    readonly property color titleColor: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property bool canJoin: router.hasJoinPreview && !router.isProcessing
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    function roleSymbol(role) {
        return role === "coPresenter" ? "person.2.wave.2.fill" : role === "controller" ? "hand.tap.fill" : "eye.fill"
    }
    function cancel() {
        if (router.isProcessing) return
        router.reset()
        sheet.close()
    }
    function done() {
        router.reset()
        sheet.close()
    }
    function join() { if (sheet.canJoin) router.startJoin() }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 380
    padding: 24
    closePolicy: Popup.NoAutoClose
    background: Rectangle { radius: 12; color: Theme.dark ? "#262626" : "white" }

    Connections {
        target: sheet.router
        function onShowJoinConfirmationChanged(shown) {
            if (shown) sheet.open()
            else sheet.close()
        }
        function onStateChanged() {
            if (sheet.router.showError && !alert.opened) alert.open()
            else if (!sheet.router.showError && alert.opened) alert.close()
        }
    }
    // Made on demand: what is already pending when it is made shows at once.
    Component.onCompleted: {
        if (router.showJoinConfirmation) open()
        if (router.showError) alert.open()
    }
    onOpened: router.startJoinPreview()
    onClosed: {
        router.cancelJoinPreview()
        router.reset()
    }

    Shortcut {
        sequence: "Escape"
        enabled: sheet.opened && !sheet.joined && !sheet.router.isProcessing
        onActivated: sheet.cancel()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened
        onActivated: sheet.joined ? sheet.done() : sheet.join()
    }

    component RoleBadge: Rectangle {
        id: badge
        property string role
        implicitWidth: badgeRow.implicitWidth + 16
        implicitHeight: badgeRow.implicitHeight + 8
        radius: height / 2
        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.15)
        RowLayout {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 4
            SymbolImage { name: sheet.roleSymbol(badge.role); color: Theme.brandAdaptive; size: 11 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: sheet.tr("common.role." + badge.role)
                textFormat: Text.PlainText
                font: Theme.fonts.captionMedium
                color: Theme.brandAdaptive
            }
        }
    }

    component LoadingBar: Rectangle {
        radius: 3
        color: Theme.colors.surfaceMuted
        Shimmer {}
    }

    contentItem: ColumnLayout {
        spacing: 20

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            radius: 32
            color: sheet.joined ? Qt.rgba(Theme.colors.success.r, Theme.colors.success.g, Theme.colors.success.b, 0.12)
                                : Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.12)
            SymbolImage {
                anchors.centerIn: parent
                name: sheet.joined ? "checkmark.circle.fill" : "person.badge.plus"
                color: sheet.joined ? "#16a34a" : Theme.brandAdaptive
                size: 30
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                objectName: "joinSheetTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: !sheet.joined || sheet.router.joinResultName !== ""
                text: sheet.joined ? sheet.router.joinResultName
                                   : sheet.router.hasJoinPreview ? sheet.router.joinPreviewName : sheet.tr("share.joinTitle")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: sheet.titleColor
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: sheet.joined
                text: sheet.tr("share.joinSuccess")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.fonts.footnote
                color: sheet.secondaryText
            }
            RoleBadge {
                Layout.alignment: Qt.AlignHCenter
                visible: sheet.joined || sheet.router.hasJoinPreview
                role: sheet.joined ? sheet.router.joinResultRole : sheet.router.joinPreviewRole
            }
            LoadingBar {
                Layout.alignment: Qt.AlignHCenter
                visible: !sheet.joined && !sheet.router.hasJoinPreview && sheet.router.isProcessing
                implicitWidth: 140
                implicitHeight: 12
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: !sheet.joined
            spacing: 8
            TamveloButton {
                objectName: "joinCancelButton"
                Layout.fillWidth: true
                variant: 1
                size: 0
                title: sheet.tr("common.button.cancel")
                enabled: !sheet.router.isProcessing
                opacity: enabled ? 1 : 0.5
                onClicked: sheet.cancel()
            }
            TamveloButton {
                objectName: "joinAcceptButton"
                Layout.fillWidth: true
                variant: 0
                size: 0
                title: sheet.router.isProcessing ? "" : sheet.tr("share.joinAccept")
                enabled: sheet.canJoin
                opacity: enabled || sheet.router.isProcessing ? 1 : 0.5
                onClicked: sheet.join()
                LoadingBar {
                    anchors.centerIn: parent
                    visible: sheet.router.isProcessing
                    width: 50
                    height: 12
                }
            }
        }

        TamveloButton {
            objectName: "joinDoneButton"
            Layout.fillWidth: true
            visible: sheet.joined
            variant: 0
            size: 0
            title: sheet.tr("common.button.done")
            onClicked: sheet.done()
        }
    }

    // The router's refusals and failures.
    Popup {
        id: alert
        objectName: "joinErrorAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 300
        padding: 20
        closePolicy: Popup.CloseOnEscape
        onClosed: if (sheet.router.showError) sheet.router.showError = false
        background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
        contentItem: ColumnLayout {
            spacing: 12
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: sheet.tr("share.joinError")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            Text {
                objectName: "joinErrorMessage"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: sheet.router.errorText !== "" ? sheet.router.errorText : sheet.tr("share.joinError")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 12
                color: Theme.colors.textSecondary
            }
            TamveloButton {
                Layout.fillWidth: true
                variant: 1
                title: sheet.tr("common.button.ok")
                onClicked: alert.close()
            }
        }
    }
}
