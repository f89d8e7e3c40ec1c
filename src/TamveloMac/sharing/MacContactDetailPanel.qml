import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One person of the contacts list: a card about them and a card with every presentation they
// shared with the user. A click on a presentation reports its share through
// `presentationChosen`; the page around the panel decides what opens.
ScrollView {
    id: root
    objectName: "contactDetailPanel"
    required property var group
    signal presentationChosen(string shareId)
    readonly property color nameColor: Theme.dark ? "white" : "#1a1a1a"
    readonly property color headerText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color quietText: Theme.dark ? "#6b7280" : "#9ca3af"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        SurfaceCard {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.leftMargin: 16; Layout.rightMargin: 16
            ColumnLayout {
                width: root.availableWidth - 64
                spacing: 8
                PersonAvatar {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 12
                    url: root.group.avatarUrl
                    symbol: root.group.placeholderSymbol
                    size: 56
                }
                Text {
                    objectName: "contactDetailName"
                    visible: root.group.displayName.length > 0
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: root.group.displayName
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: root.nameColor
                }
                Text {
                    visible: root.group.email.length > 0
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: root.group.email
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 11
                    color: root.headerText
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 12
                    implicitWidth: badge.implicitWidth + 20
                    implicitHeight: badge.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.1)
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: root.group.badgeText
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        color: root.quietText
                    }
                }
            }
        }

        SurfaceCard {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.bottomMargin: 16
            ColumnLayout {
                width: root.availableWidth - 64
                spacing: 6
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Layout.leftMargin: 8; Layout.topMargin: 8
                    text: root.tr("settings.sharing.allPresentations")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: root.headerText
                }
                Rectangle { Layout.fillWidth: true; Layout.leftMargin: 8; Layout.rightMargin: 8; implicitHeight: 1; color: Theme.colors.border; opacity: 0.5 }
                Text {
                    visible: root.group.presentations.length === 0
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    Layout.margins: 12
                    text: root.tr("settings.sharing.noSharesDescription")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 11
                    color: root.quietText
                }
                // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                // Column, never straight in a layout.
                Column {
                    id: presentationEntries
                    visible: presentationRepeater.count > 0
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        id: presentationRepeater
                        model: root.group.presentations
                        ColumnLayout {
                            id: entry
                            required property var modelData
                            required property int index
                            width: presentationEntries.width
                            spacing: 6
                            Rectangle {
                                objectName: "contactPresentationRow"
                                Layout.fillWidth: true
                                Layout.leftMargin: 8; Layout.rightMargin: 8
                                implicitHeight: presentation.implicitHeight + 8
                                radius: 6
                                color: hover.containsMouse ? Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.06) : "transparent"
                                Accessible.role: Accessible.Button
                                Accessible.name: entry.modelData.title
                                Accessible.description: entry.modelData.roleText
                                Accessible.onPressAction: root.presentationChosen(entry.modelData.id)
                                RowLayout {
                                    id: presentation
                                    anchors.fill: parent
                                    anchors.topMargin: 4; anchors.bottomMargin: 4
                                    spacing: 6
                                    Rectangle {
                                        implicitWidth: 36; implicitHeight: 28; radius: 6
                                        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.1)
                                        SymbolImage { anchors.centerIn: parent; name: "doc.fill"; size: 12; color: Theme.brandAdaptive }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Text {
                                            Layout.fillWidth: true
                                            text: entry.modelData.title
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font.pixelSize: 12
                                            font.weight: Font.Medium
                                            color: root.nameColor
                                        }
                                        RowLayout {
                                            spacing: 5
                                            Text {
                                                visible: text.length > 0
                                                text: entry.modelData.slideCountText
                                                textFormat: Text.PlainText
                                                font.pixelSize: 10
                                                color: root.quietText
                                            }
                                            SymbolImage { name: entry.modelData.roleSymbol; size: 8; color: root.quietText }
                                            Text {
                                                text: entry.modelData.roleText
                                                textFormat: Text.PlainText
                                                font.pixelSize: 10
                                                color: root.quietText
                                            }
                                        }
                                    }
                                    SymbolImage { name: "chevron.forward"; size: 10; color: root.quietText }
                                }
                                MouseArea {
                                    id: hover
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: root.presentationChosen(entry.modelData.id)
                                }
                            }
                            Rectangle {
                                visible: entry.index < root.group.presentations.length - 1
                                Layout.fillWidth: true
                                Layout.leftMargin: 8; Layout.rightMargin: 8
                                implicitHeight: 1
                                color: Theme.colors.border
                                opacity: 0.3
                            }
                        }
                    }
                }
                Item { implicitHeight: 8 }
            }
        }
    }
}
