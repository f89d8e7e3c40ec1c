import QtQuick
import QtQuick.Layouts
import Tamvelo

// A ticket's messages while they load: three bubbles, leading, trailing, leading.
Item {
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.currentLocale, Localization.text("common.loading")

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        // A Qt 6.4 layout lays out a removed child until its next polish: repeated items stand in a
        // positioner, never straight in a layout.
        Column {
            id: bubbles
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: 3
                delegate: RowLayout {
                    required property int index
                    readonly property bool even: index % 2 === 0
                    width: bubbles.width
                    Item { visible: !parent.even; Layout.fillWidth: true }
                    Rectangle {
                        implicitWidth: bubble.implicitWidth + 24
                        implicitHeight: bubble.implicitHeight + 24
                        radius: 6
                        color: Qt.rgba(Theme.colors.surfaceMuted.r, Theme.colors.surfaceMuted.g, Theme.colors.surfaceMuted.b, 0.5)
                        ColumnLayout {
                            id: bubble
                            anchors.centerIn: parent
                            spacing: 6
                            SkeletonBone { radiusValue: 4; Layout.preferredWidth: even ? 180 : 140; Layout.preferredHeight: 12 }
                            SkeletonBone { radiusValue: 3; Layout.preferredWidth: even ? 120 : 90; Layout.preferredHeight: 12 }
                        }
                    }
                    Item { visible: parent.even; Layout.fillWidth: true }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
