import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The main window's left column: the logo and name, the section rows in their groups, and the
// profile row at the foot. A row's tap selects its section and takes the library's folders
// back to their roots.
Item {
    id: root

    // The sidebar material.
    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? Qt.rgba(0.11, 0.11, 0.12, 0.92) : Qt.rgba(0.96, 0.96, 0.97, 0.92)
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.colors.borderSubtle
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item { Layout.preferredHeight: 28; Layout.fillWidth: true }

        // Header: the logo as a template image in the primary text colour, and the name.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12; anchors.rightMargin: 12
                anchors.topMargin: 8; anchors.bottomMargin: 8
                spacing: 8
                RowLayout {
                    spacing: 6
                    // The logo as a template image, in the primary text colour.
                    Image {
                        objectName: "sidebarLogo"
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        sourceSize: Qt.size(40, 40)
                        fillMode: Image.PreserveAspectFit
                        source: "image://template/Logo?color=" + encodeURIComponent(Theme.colors.textPrimary)
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: Localization.currentLocale, Localization.text("app.name")
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.colors.textPrimary
                    }
                }
                Item { Layout.fillWidth: true }
            }
        }

        // The groups of rows.
        ListView {
            id: list
            objectName: "sidebarList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: Sidebar.groups
            delegate: ColumnLayout {
                id: group
                required property var modelData
                width: ListView.view.width
                spacing: 0
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: group.modelData.header.length > 0
                    Layout.leftMargin: 14
                    Layout.topMargin: 14
                    Layout.bottomMargin: 4
                    text: Localization.currentLocale, Localization.text(group.modelData.header).toUpperCase()
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.5
                    color: Theme.colors.textTertiary
                }
                // A Qt 6.4 layout lays out a removed child until its next polish: repeated items stand in a
                // positioner, never straight in a layout.
                Column {
                    id: groupRows
                    Layout.fillWidth: true
                    Repeater {
                        model: group.modelData.rows
                        delegate: NavigationRow {
                            required property var modelData
                            x: 8
                            width: groupRows.width - 16
                            objectName: "sidebarRow_" + modelData.section
                            title: Localization.currentLocale, Localization.text(modelData.titleKey)
                            icon: modelData.icon
                            iconColor: modelData.iconColor
                            imageAsset: modelData.imageAsset
                            badge: modelData.badge
                            isSelected: modelData.isSelected
                            onTapped: Sidebar.tap(modelData.section)
                        }
                    }
                }
            }
        }

        SidebarProfileRow {
            objectName: "sidebarProfileRow"
            Layout.fillWidth: true
        }
    }
}
