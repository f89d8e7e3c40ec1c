import QtQuick
import QtQuick.Layouts
import Tamvelo

// One row of the account menu: symbol, title and an optional hint; red when destructive.
Item {
    id: row
    property string icon
    property string title
    property string hint
    property bool destructive: false
    signal triggered()

    Layout.fillWidth: true
    implicitWidth: layout.implicitWidth + 24
    implicitHeight: layout.implicitHeight + 12
    Accessible.role: Accessible.MenuItem
    Accessible.name: title
    Accessible.onPressAction: row.triggered()

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 12; anchors.rightMargin: 12
        anchors.topMargin: 6; anchors.bottomMargin: 6
        spacing: 8
        Item {
            objectName: "accountMenuRowSymbol"
            implicitWidth: 16; implicitHeight: 16
            SymbolImage {
                anchors.centerIn: parent
                name: row.icon
                color: row.destructive ? Theme.colors.danger : Theme.colors.textSecondary
                size: 13
            }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: row.title
            textFormat: Text.PlainText
            font: Theme.fonts.caption
            color: row.destructive ? Theme.colors.danger : Theme.colors.textPrimary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "accountMenuRowHint"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: row.hint.length > 0
            text: row.hint
            font.pixelSize: 10
            color: Theme.colors.textTertiary
        }
    }
    MouseArea { anchors.fill: parent; onClicked: row.triggered() }
}
