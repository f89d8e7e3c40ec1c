import QtQuick
import Tamvelo
import QtQuick.Controls
import QtQuick.Layouts

// One selectable language: its name in itself, its name in the current language when that
// differs, and a checkmark when selected. The caller decides what choosing it does.
AbstractButton {
    id: root
    Accessible.onPressAction: clicked()
    required property string code
    property bool isSelected: false

    readonly property string nativeName: Localization.currentLocale, Localization.nativeDisplayName(code)
    readonly property string localName: Localization.currentLocale, Localization.displayName(code)

    contentItem: RowLayout {
        ColumnLayout {
            spacing: 2
            Label {
                text: root.nativeName
                textFormat: Text.PlainText
            }
            Label {
                visible: root.localName !== root.nativeName
                text: root.localName
                textFormat: Text.PlainText
                font.pixelSize: 11
                opacity: 0.6
            }
        }
        Item { Layout.fillWidth: true }
        Label {
            visible: root.isSelected
            text: "\u2713"
            font.bold: true
            color: root.palette.highlight
        }
    }
}
