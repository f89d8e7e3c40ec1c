import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// Back, forward, reload or stop, the address field (Return opens what was typed) and, at the
// trailing end, the save-to-library button (while the owner offers one and a page is shown)
// and quick access to the web presentation services.
Rectangle {
    id: toolbar
    property var service: null
    property string text: ""
    property var platforms: []
    readonly property bool addressHasFocus: address.activeFocus
    signal textEdited(string text)
    signal submitted()
    signal quickAccessSelected(string url)
    property bool showsSaveButton: false
    property string saveState: "idle"
    signal saveRequested()
    function focusAddress() { address.forceActiveFocus() }

    implicitHeight: 44
    color: Theme.colors.surface

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6
        IconButton {
            icon: "chevron.backward"
            enabled: toolbar.service !== null && toolbar.service.canGoBack
            opacity: enabled ? 1 : 0.35
            onClicked: toolbar.service.goBack()
            readonly property string help: Localization.currentLocale, Localization.text("browser.nav.previous")
            Accessible.name: help
            TamveloToolTip { visible: parent.isHovered; text: parent.help }
        }
        IconButton {
            icon: "chevron.forward"
            enabled: toolbar.service !== null && toolbar.service.canGoForward
            opacity: enabled ? 1 : 0.35
            onClicked: toolbar.service.goForward()
            readonly property string help: Localization.currentLocale, Localization.text("browser.command.forward")
            Accessible.name: help
            TamveloToolTip { visible: parent.isHovered; text: parent.help }
        }
        IconButton {
            // One button: stop while the page loads, reload otherwise.
            readonly property bool stops: toolbar.service !== null && toolbar.service.isLoading
            icon: stops ? "xmark" : "arrow.clockwise"
            enabled: toolbar.service !== null
            onClicked: stops ? toolbar.service.stopLoading() : toolbar.service.reload()
            readonly property string help: Localization.currentLocale,
                Localization.text(stops ? "common.button.cancel" : "browser.command.reload")
            Accessible.name: help
            TamveloToolTip { visible: parent.isHovered; text: parent.help }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            radius: 8
            color: Theme.colors.surfaceMuted
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 6
                SymbolImage {
                    name: toolbar.service && toolbar.service.isSecure ? "lock.fill" : "globe"
                    size: 12
                    color: Theme.colors.textTertiary
                }
                TamveloTextField {
                    id: address
                    objectName: "addressField"
                    Layout.fillWidth: true
                    text: toolbar.text
                    placeholderText: Localization.currentLocale, Localization.text("browser.url.placeholder")
                    Accessible.name: placeholderText
                    background: null
                    color: Theme.colors.textPrimary
                    font.pixelSize: 13
                    selectByMouse: true
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onTextEdited: toolbar.textEdited(text)
                    onAccepted: {
                        toolbar.submitted()
                        address.focus = false
                    }
                }
            }
        }
        BrowserSaveButton {
            visible: toolbar.showsSaveButton
            saveState: toolbar.saveState
            onAction: toolbar.saveRequested()
        }
        QuickAccessButton {
            platforms: toolbar.platforms
            onSelectPlatform: function (url) { toolbar.quickAccessSelected(url) }
        }
    }
}
