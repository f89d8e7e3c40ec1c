import QtQuick
import QtQuick.Layouts
import Tamvelo

// The built-in list of released versions, newest first, each entry marked new, improved or
// fixed; only the newest carries the latest badge.
SettingsContentContainer {
    id: page
    objectName: "changelogSettings"
    readonly property SettingsColors c: SettingsColors {}
    title: c.tr("settings.changelog.title")
    subtitle: c.tr("settings.changelog.subtitle")

    readonly property var versions: [
        { version: "1.0.4", latest: true, key: "v104", types: ["fixed", "improved", "fixed"] },
        { version: "1.0.3", latest: false, key: "v103", types: ["new", "improved", "improved"] },
        { version: "1.0.2", latest: false, key: "v102", types: ["fixed", "improved", "new"] },
        { version: "1.0.0", latest: false, key: "v100", types: ["new", "new", "new", "new", "new"] }
    ]
    readonly property var badgeColors: ({ "new": c.success, "improved": Theme.brandPrimary, "fixed": c.orange })

    // Repeated items stand in a Column, never straight in the page's layout.
    Column {
        id: versionCards
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            model: page.versions
            delegate: Rectangle {
                id: versionCard
                required property var modelData
                width: versionCards.width
                implicitHeight: card.implicitHeight + 32
                radius: 10
                color: page.c.cardSurface
                border.width: 1
                border.color: page.c.cardOutline
                ColumnLayout {
                    id: card
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 12
                    RowLayout {
                        spacing: 12
                        Text {
                            Accessible.role: Accessible.Heading; Accessible.name: text
                            text: Localization.currentLocale, Settings.format("common.versionPrefix", [modelData.version])
                            textFormat: Text.PlainText
                            font.pixelSize: 12; font.weight: Font.DemiBold; color: page.c.primaryText
                        }
                        Rectangle {
                            visible: modelData.latest
                            implicitWidth: latest.implicitWidth + 16
                            implicitHeight: latest.implicitHeight + 8
                            radius: height / 2
                            color: page.c.success
                            Text {
                                id: latest
                                anchors.centerIn: parent
                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                text: page.c.tr("settings.changelog.latest"); textFormat: Text.PlainText
                                font.pixelSize: 9; font.weight: Font.DemiBold; color: "white"
                            }
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            Accessible.role: Accessible.StaticText; Accessible.name: text
                            text: page.c.tr("settings.changelog." + modelData.key + ".date"); textFormat: Text.PlainText
                            font.pixelSize: 10; color: page.c.secondaryText
                        }
                    }
                    // A Qt 6.4 layout lays out a removed child until its next polish: the entries
                    // stand in a Column, never straight in a layout.
                    Column {
                        id: entries
                        spacing: 8
                        Layout.fillWidth: true
                        Repeater {
                            model: modelData.types
                            delegate: RowLayout {
                                required property string modelData
                                required property int index
                                width: entries.width
                                spacing: 12
                                Item {
                                    Layout.preferredWidth: 44
                                    Layout.preferredHeight: badge.implicitHeight + 4
                                    Layout.alignment: Qt.AlignTop
                                    Rectangle {
                                        anchors.centerIn: parent
                                        width: badge.implicitWidth + 12; height: badge.implicitHeight + 4
                                        radius: 4
                                        color: page.badgeColors[modelData]
                                        Text {
                                            id: badge
                                            anchors.centerIn: parent
                                            text: page.c.tr("settings.changelog." + modelData); textFormat: Text.PlainText
                                            font.pixelSize: 9; font.bold: true; color: "white"
                                        }
                                    }
                                }
                                Text {
                                    Layout.fillWidth: true
                                    Accessible.role: Accessible.StaticText; Accessible.name: text
                                    text: page.c.tr("settings.changelog." + versionCard.modelData.key
                                                    + ".entry" + (index + 1))
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: 11; color: page.c.primaryText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
