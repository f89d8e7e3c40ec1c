import QtQuick
import QtQuick.Layouts
import Tamvelo

// One tip of the closing onboarding page: a symbol in a fixed-width slot, then the text.
RowLayout {
    id: root
    property string icon
    property string text
    Layout.fillWidth: true
    spacing: 12
    Item {
        Layout.preferredWidth: 24
        Layout.preferredHeight: 18
        SymbolImage { anchors.centerIn: parent; name: root.icon; color: Theme.brandAdaptive; size: 16 }
    }
    Text {
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: "#52525B"
    }
}
