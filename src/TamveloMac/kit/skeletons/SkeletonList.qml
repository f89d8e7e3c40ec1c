import QtQuick
import QtQuick.Layouts
import Tamvelo

// A list of placeholder rows from the top, each followed by a faint divider; read as one
// "loading" element.
Item {
    id: root
    property int rowCount: 4
    property Component row

    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.currentLocale, Localization.text("common.loading")

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 0
        // A Qt 6.4 layout lays out a removed child until its next polish: repeated items stand in a
        // positioner, never straight in a layout.
        Column {
            id: rows
            Layout.fillWidth: true
            Repeater {
                model: root.rowCount
                delegate: ColumnLayout {
                    width: rows.width
                    spacing: 0
                    Loader { sourceComponent: root.row; Layout.fillWidth: true }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border; opacity: 0.3 }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
