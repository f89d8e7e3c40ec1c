import QtQuick
import Tamvelo

// One capsule per onboarding step at the leading edge, 8 apart whatever their lengths: passed
// steps as blue dots, the current step as a long blue bar, steps to come as grey dots.
Item {
    id: root
    property int step: 0
    property int stepCount: 4
    implicitWidth: capsules.implicitWidth
    implicitHeight: capsules.implicitHeight
    Accessible.role: Accessible.ProgressBar
    Accessible.name: (step + 1) + " / " + stepCount
    Row {
        id: capsules
        anchors.left: parent.left
        spacing: 8
        Repeater {
            model: root.stepCount
            delegate: Rectangle {
                required property int index
                objectName: "onboardingStepCapsule"
                width: index === root.step ? 32 : 8
                height: 8
                radius: 4
                color: index <= root.step ? Theme.brandPrimary : Qt.rgba(0.557, 0.557, 0.576, 0.3)
                Behavior on width { SpringAnimation { spring: 4; damping: 0.5 } }
            }
        }
    }
}
