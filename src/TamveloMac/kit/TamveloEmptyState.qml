import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// What a list shows when it has nothing: a large symbol in a tinted badge, a title, an optional
// subtitle and, only when both a title and a handler are given, an action button.
Item {
    id: root
    property string icon
    property string title
    property string subtitle
    property string actionTitle
    property string actionIcon
    property bool hasAction: false  // set by a caller that handles `actionTriggered`
    property bool compact: false
    signal actionTriggered()

    readonly property real badge: compact ? 56 : 72
    readonly property real glyph: compact ? 24 : 36
    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    ColumnLayout {
        id: content
        anchors.centerIn: parent
        spacing: root.compact ? 12 : 16

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: root.badge
            implicitHeight: root.badge
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0.145, 0.388, 0.922, Theme.dark ? 0.12 : 0.08) }
                    GradientStop { position: 1; color: Qt.rgba(0.145, 0.388, 0.922, 0.03) }
                }
                border.width: 0.5
                border.color: Qt.rgba(0.145, 0.388, 0.922, 0.2)
            }
            SymbolImage {
                anchors.centerIn: parent
                name: root.icon
                size: root.glyph
                color: Theme.brandPrimary
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: root.title
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
                font.pixelSize: root.compact ? 14 : 15
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 280
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: root.compact ? 11 : 12
                font.weight: Font.Medium
                color: Theme.colors.textTertiary
            }
        }

        TamveloButton {
            Layout.alignment: Qt.AlignHCenter
            visible: root.hasAction && root.actionTitle.length > 0
            title: root.actionTitle
            icon: root.actionIcon.length > 0 ? root.actionIcon : "plus"
            onClicked: root.actionTriggered()
        }
    }
}
