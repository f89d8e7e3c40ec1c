import QtQuick
import QtQuick.Layouts
import Tamvelo

// The elapsed-time pill: minutes and seconds (hours from one hour on); red with a pulsing dot
// in its live look. Sizes: 0 small, 1 medium, 2 large.
Rectangle {
    id: root
    property real elapsed: 0
    property bool isLive: false
    property int size: 1
    readonly property var metrics: Kit.timerMetrics(size)
    readonly property string formatted: Kit.formattedTime(elapsed)

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    radius: height / 2
    color: Theme.colors.surfaceMuted

    Accessible.role: Accessible.StaticText
    Accessible.name: formatted

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Item {
            visible: root.isLive
            implicitWidth: root.metrics.ring
            implicitHeight: root.metrics.ring
            Rectangle {
                anchors.centerIn: parent
                width: root.metrics.dot; height: width; radius: width / 2
                color: Theme.colors.danger
            }
            Rectangle {
                id: ring
                anchors.centerIn: parent
                width: root.metrics.ring; height: width; radius: width / 2
                color: Theme.colors.danger
                opacity: 0.4
            }
            Pulse { target: ring }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.formatted
            textFormat: Text.PlainText
            font: Theme.fonts[root.metrics.font]
            color: root.isLive ? Theme.colors.danger : Theme.colors.textPrimary
        }
    }
}
