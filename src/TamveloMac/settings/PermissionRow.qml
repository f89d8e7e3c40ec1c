import QtQuick
import QtQuick.Layouts
import Tamvelo

// The card of one thing remote control needs of this computer: what it is for, what it needs
// while missing, and a check mark once it is there or a button that checks again.
Rectangle {
    id: root
    property string icon
    property string title
    property string description
    property string requirement  // shown while not granted
    property bool isGranted: false
    property string buttonTitle
    signal action()

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 40
    radius: 16
    color: "white"
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16
        Rectangle {
            Layout.preferredWidth: 50
            Layout.preferredHeight: 50
            radius: 12
            color: Qt.rgba(0.145, 0.388, 0.922, 0.1)
            SymbolImage { anchors.centerIn: parent; name: root.icon; color: Theme.brandPrimary; size: 22 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "#18181B"
            }
            Text {
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.description
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: "#52525B"
            }
            Text {
                visible: !root.isGranted && root.requirement !== ""
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.requirement
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: "#b45309"
            }
        }
        SymbolImage {
            visible: root.isGranted
            name: "checkmark.circle.fill"
            color: "#16a34a"
            size: 22
            Accessible.role: Accessible.Graphic
            Accessible.name: Localization.currentLocale, Localization.text("settings.permissions.granted")
        }
        PillButton {
            visible: !root.isGranted
            text: root.buttonTitle
            onClicked: root.action()
        }
    }
}
