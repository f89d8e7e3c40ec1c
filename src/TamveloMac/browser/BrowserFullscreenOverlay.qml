import QtQuick
import QtQuick.Layouts
import Tamvelo

// The thin strip that full-screen mode keeps: previous, the slide, next, and the way out.
Rectangle {
    id: overlay
    property string platformName
    property string slideText
    signal previous()
    signal next()
    signal exit()
    implicitHeight: 40
    color: Qt.rgba(0, 0, 0, 0.85)

    RowLayout {
        anchors.centerIn: parent
        spacing: 10
        IconButton { icon: "chevron.backward"; Accessible.name: Localization.currentLocale, Localization.text("browser.nav.previousSlide"); onClicked: overlay.previous() }
        Text {
            text: overlay.slideText.length > 0 ? overlay.slideText : overlay.platformName
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: "white"
            font.pixelSize: 12
        }
        IconButton { icon: "chevron.forward"; Accessible.name: Localization.currentLocale, Localization.text("browser.nav.nextSlide"); onClicked: overlay.next() }
        TamveloButton {
            variant: 1
            size: 0
            title: Localization.currentLocale, Localization.text("browser.exitFullscreen")
            onClicked: overlay.exit()
        }
    }
}
