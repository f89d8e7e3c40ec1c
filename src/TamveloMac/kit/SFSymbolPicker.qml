import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The icon chooser: a search field over a scrolling grid of symbols in eleven categories.
// Choosing a symbol writes its name to `selectedIcon`; the search text stays as it is.
ColumnLayout {
    id: root
    property string selectedIcon
    spacing: 0

    SFSymbolPickerModel {
        id: picker
        selectedIcon: root.selectedIcon
        onSelectedIconChanged: root.selectedIcon = selectedIcon
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: search.implicitHeight + 12
        radius: 6
        color: Qt.rgba(0.5, 0.5, 0.5, 0.08)
        RowLayout {
            id: search
            anchors.fill: parent
            anchors.leftMargin: 8; anchors.rightMargin: 8; anchors.topMargin: 6; anchors.bottomMargin: 6
            spacing: 6
            SymbolImage { name: "magnifyingglass"; size: 11; color: Theme.colors.textSecondary }
            TextField {
                id: field
                objectName: "symbolSearchField"
                Layout.fillWidth: true
                background: Item {}
                padding: 0
                font.pixelSize: 12
                color: Theme.colors.textPrimary
                placeholderText: Localization.currentLocale, Localization.text("picker.searchIcons")
                text: picker.searchText
                onTextEdited: picker.searchText = text
            }
            Item {
                visible: picker.searchText.length > 0
                implicitWidth: 14; implicitHeight: 14
                Accessible.role: Accessible.Button
                Accessible.name: Localization.currentLocale, Localization.text("common.clear")
                Accessible.onPressAction: picker.searchText = ""
                SymbolImage { anchors.centerIn: parent; name: "xmark.circle.fill"; size: 12; color: Theme.colors.textSecondary }
                MouseArea { anchors.fill: parent; onClicked: picker.searchText = "" }
            }
        }
    }

    Rectangle { Layout.fillWidth: true; Layout.topMargin: 8; Layout.bottomMargin: 8; implicitHeight: 1; color: Theme.colors.border }

    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 260
        clip: true
        ColumnLayout {
            width: root.width
            spacing: 14
            Item { implicitHeight: 2 }
            // Eighty symbols: drawn only while the chooser is on screen, not for every closed
            // sheet that holds one. They come and go with the search, so they stand in a Column:
            // a Qt 6.4 layout lays out a removed child until its next polish.
            Column {
                id: categoryList
                visible: categories.count > 0
                Layout.fillWidth: true
                spacing: 14
                Repeater {
                    id: categories
                    model: root.visible ? picker.filteredCategories : []
                    delegate: ColumnLayout {
                        required property var modelData
                        width: categoryList.width
                        spacing: 6
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: modelData.name.toUpperCase()
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            color: Theme.colors.textSecondary
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            Repeater {
                                model: modelData.symbols
                                delegate: Item {
                                    required property string modelData
                                    readonly property bool selected: root.selectedIcon === modelData
                                    width: 44; height: 40
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData
                                    Accessible.onPressAction: picker.choose(modelData)
                                    Rectangle {
                                        anchors.centerIn: parent
                                        width: 36; height: 36; radius: 18
                                        color: parent.selected ? Theme.brandPrimary : Theme.brandPrimaryTint
                                    }
                                    SymbolImage {
                                        anchors.centerIn: parent
                                        name: modelData
                                        size: 16
                                        color: parent.selected ? "white" : Theme.brandPrimary
                                    }
                                    MouseArea { anchors.fill: parent; onClicked: picker.choose(modelData) }
                                }
                            }
                        }
                    }
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: picker.filteredCategories.length === 0
                Layout.fillWidth: true
                Layout.topMargin: 20; Layout.bottomMargin: 20
                horizontalAlignment: Text.AlignHCenter
                text: Localization.currentLocale, Localization.text("picker.noMatchingIcons")
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colors.textSecondary
            }
            Item { implicitHeight: 2 }
        }
    }
}
