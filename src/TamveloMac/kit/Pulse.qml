import QtQuick

// Grows its target to 1.8 times while fading it from half opacity to nothing, every 1.5 s,
// for as long as the target is shown.
Item {
    id: root
    required property Item target
    property bool isPulsing: false

    Component.onCompleted: isPulsing = true

    SequentialAnimation {
        running: root.isPulsing && root.target !== null && root.target.visible
        loops: Animation.Infinite
        ParallelAnimation {
            NumberAnimation { target: root.target; property: "scale"; from: 1.0; to: 1.8; duration: 1500; easing.type: Easing.OutQuad }
            NumberAnimation { target: root.target; property: "opacity"; from: 0.5; to: 0.0; duration: 1500; easing.type: Easing.OutQuad }
        }
    }
}
