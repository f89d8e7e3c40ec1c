import QtQuick
import Tamvelo

// The moving highlight of loading placeholders: a band twice the width of its parent sweeps
// from the leading edge to beyond the trailing edge every 1.2 s, clipped to the parent.
// With reduced motion nothing is drawn. The sweep restarts from the start when shown again.
Item {
    id: root
    property bool reduceMotion: false
    property real phase: 0
    readonly property bool mirrored: LayoutMirroring.enabled

    anchors.fill: parent
    clip: true
    visible: !reduceMotion

    Rectangle {
        id: band
        width: root.width * 2
        height: root.height
        // Mirrored layouts move the other way; the band's own gradient is symmetric.
        x: root.mirrored ? root.width - 2 * root.phase * root.width - root.width
                         : 2 * root.phase * root.width - root.width
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, Theme.dark ? 0.25 : 0.6) }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    NumberAnimation on phase {
        id: sweep
        from: 0; to: 1; duration: 1200
        loops: Animation.Infinite
        running: root.visible && !root.reduceMotion
    }

    onVisibleChanged: if (!visible) phase = 0
}
