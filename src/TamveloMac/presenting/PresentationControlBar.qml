import QtQuick
import QtQuick.Layouts
import Tamvelo

// The deck's controls under the page: its platform and slide, previous and next, present,
// exit and full screen.
Rectangle {
    id: bar
    objectName: "presentationControlBar"
    property string platformName
    property string slideText
    signal previous()
    signal next()
    signal present()
    signal exit()
    signal toggleFullscreen()
    implicitHeight: 48
    color: Theme.colors.surface

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 8
        Text {
            text: bar.platformName
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Text {
            visible: text.length > 0
            text: bar.slideText
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.pixelSize: 12
            color: Theme.colors.textSecondary
        }
        Item { Layout.fillWidth: true }
        IconButton { icon: "chevron.backward"; Accessible.name: Localization.currentLocale, Localization.text("browser.nav.previousSlide"); onClicked: bar.previous() }
        IconButton { icon: "chevron.forward"; Accessible.name: Localization.currentLocale, Localization.text("browser.nav.nextSlide"); onClicked: bar.next() }
        TamveloButton {
            variant: 0
            size: 0
            icon: "play.fill"
            title: Localization.currentLocale, Localization.text("browser.nav.startPresentation")
            onClicked: bar.present()
        }
        TamveloButton {
            variant: 1
            size: 0
            title: Localization.currentLocale, Localization.text("browser.nav.exitPresentation")
            onClicked: bar.exit()
        }
        IconButton {
            icon: "arrow.up.left.and.arrow.down.right"
            Accessible.name: Localization.currentLocale, Localization.text("browser.fullscreen")
            onClicked: bar.toggleFullscreen()
        }
    }
}
