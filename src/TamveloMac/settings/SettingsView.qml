import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The settings over the main window: a sidebar of sections (the last chosen one is kept in the
// preferences), with a close button at the top and Quit at the bottom, and the chosen page.
Rectangle {
    id: root
    objectName: "settingsView"
    readonly property SettingsColors c: SettingsColors {}
    color: c.pageBackground

    readonly property var pages: ({
        general: "GeneralSettingsView.qml", account: "../account/AccountSettingsView.qml",
        permissions: "ConnectionSettingsView.qml", about: "AboutSettingsView.qml",
        help: "HelpSettingsView.qml", changelog: "ChangelogSettingsView.qml"
    })

    component SectionRow: AbstractButton {
        id: row
        required property var section
        readonly property bool selected: Settings.selectedSection === section.rawValue
        width: parent ? parent.width : 0
        hoverEnabled: false
        text: root.c.tr(section.titleKey)
        Accessible.name: text
        checked: selected  // read out as the chosen one
        Accessible.onPressAction: clicked()
        padding: 8
        contentItem: RowLayout {
            spacing: 8
            Item {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 22
                Image {
                    anchors.centerIn: parent
                    width: 22; height: 22
                    sourceSize: Qt.size(44, 44)
                    source: "qrc:/assets/" + (row.section.image !== "" ? row.section.image : "TamveloIcon") + ".svg"
                }
            }
            Text {
                Layout.fillWidth: true
                text: row.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 10
                font.weight: row.selected ? Font.DemiBold : Font.Normal
                color: row.selected ? root.c.primaryText : root.c.secondaryText
            }
        }
        background: Rectangle {
            radius: 6
            color: row.selected ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.08)) : "transparent"
        }
        onClicked: Settings.selectedSection = section.rawValue
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.preferredWidth: 180
            Layout.fillHeight: true
            color: Theme.dark ? "#161616" : "#ececec"
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                RowLayout {
                    Layout.margins: 12
                    Layout.bottomMargin: 8
                    IconButton {
                        objectName: "closeSettingsButton"
                        icon: "xmark"
                        Accessible.name: root.c.tr("settings.accessibility.closeSettings")
                        onClicked: Settings.close()
                    }
                    Item { Layout.fillWidth: true }
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOff
                    ColumnLayout {
                        x: 6
                        width: 168
                        spacing: 2
                        // A Qt 6.4 layout lays out a removed child until its next polish: repeated items stand in a
                        // positioner, never straight in a layout.
                        Column {
                            Layout.fillWidth: true
                            spacing: 2
                            Repeater {
                                model: Settings.sections.filter(s => s.group === 1)
                                delegate: SectionRow { required property var modelData; section: modelData }
                            }
                        }
                        Text {
                            Layout.leftMargin: 8; Layout.topMargin: 12; Layout.bottomMargin: 4
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            text: root.c.tr("settings.section.support")
                            textFormat: Text.PlainText
                            font.pixelSize: 9; font.weight: Font.DemiBold
                            color: root.c.secondaryText
                        }
                        Column {
                            Layout.fillWidth: true
                            spacing: 2
                            Repeater {
                                model: Settings.sections.filter(s => s.group === 2)
                                delegate: SectionRow { required property var modelData; section: modelData }
                            }
                        }
                    }
                }
                AbstractButton {
                    id: quitRow
                    objectName: "quitRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: 6; Layout.rightMargin: 6; Layout.bottomMargin: 12
                    hoverEnabled: false
                    text: root.c.tr("settings.action.quit")
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    padding: 8
                    contentItem: RowLayout {
                        spacing: 8
                        Item {
                            Layout.preferredWidth: 20; Layout.preferredHeight: 14
                            SymbolImage { anchors.centerIn: parent; name: "power"; color: root.c.secondaryText; size: 11 }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: quitRow.text; textFormat: Text.PlainText
                            font.pixelSize: 10; color: root.c.secondaryText
                        }
                    }
                    background: Item {}
                    onClicked: Settings.quit()
                }
            }
        }
        Loader {
            id: page
            objectName: "settingsPage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: root.pages[Settings.page]
        }
    }
}
