import QtQuick
import QtQuick.Layouts
import Tamvelo

// One capsule per onboarding step at the leading edge: passed steps as blue dots, the current
// step as a long blue bar, steps to come as grey dots.
RowLayout {
    id: root
    property int step: 0
    property int stepCount: 4
    spacing: 8
    Accessible.role: Accessible.ProgressBar
    Accessible.name: (step + 1) + " / " + stepCount
    Repeater {
        model: root.stepCount
        delegate: Item {
            required property int index
            Layout.preferredWidth: 32
            Layout.preferredHeight: 8
            Rectangle {
                readonly property bool current: index === root.step
                width: current ? 32 : 8
                height: 8
                radius: 4
                x: Localization.isRightToLeft ? parent.width - width : 0
                color: index <= root.step ? Theme.brandPrimary : Qt.rgba(0.557, 0.557, 0.576, 0.3)
                Behavior on width { SpringAnimation { spring: 4; damping: 0.5 } }
            }
        }
    }
    Item { Layout.fillWidth: true }
}
