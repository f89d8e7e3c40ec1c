import QtQuick
import Tamvelo

// Shown while the stored session is checked at start-up: the application icon breathes
// gently on the theme background, under a faint light (dark) or shadow (light) from the top.
Rectangle {
    id: root
    objectName: "launchScreen"
    property real iconOpacity: 0.5
    property real iconScale: 0.96
    color: Theme.colors.background

    Canvas {
        id: glow
        anchors.fill: parent
        property bool dark: Theme.dark
        onDarkChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const cx = width * 0.5, cy = height * -0.15
            const g = ctx.createRadialGradient(cx, cy, 0, cx, cy, 520)
            g.addColorStop(0, dark ? "rgba(255,255,255,0.04)" : "rgba(0,0,0,0.04)")
            g.addColorStop(1, "rgba(0,0,0,0)")
            ctx.fillStyle = g
            ctx.fillRect(0, 0, width, height)
        }
    }

    Image {
        anchors.centerIn: parent
        width: 72; height: 72
        sourceSize: Qt.size(144, 144)
        source: "qrc:/assets/TamveloIcon.svg"
        fillMode: Image.PreserveAspectFit
        opacity: root.iconOpacity
        scale: root.iconScale
    }

    SequentialAnimation {
        running: true
        loops: Animation.Infinite
        ParallelAnimation {
            NumberAnimation { target: root; property: "iconOpacity"; from: 0.5; to: 1.0; duration: 1200; easing.type: Easing.InOutQuad }
            NumberAnimation { target: root; property: "iconScale"; from: 0.96; to: 1.0; duration: 1200; easing.type: Easing.InOutQuad }
        }
        ParallelAnimation {
            NumberAnimation { target: root; property: "iconOpacity"; from: 1.0; to: 0.5; duration: 1200; easing.type: Easing.InOutQuad }
            NumberAnimation { target: root; property: "iconScale"; from: 1.0; to: 0.96; duration: 1200; easing.type: Easing.InOutQuad }
        }
    }
}
