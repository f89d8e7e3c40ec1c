import QtQuick
import Tamvelo

// The presenter display's backdrop: the theme's background with two faint brand-blue glows.
Rectangle {
    id: root
    color: Theme.dark ? "#141414" : "#fafafa"

    readonly property real shortSide: Math.min(width, height)

    // A soft disc: the brand blue at `strength` in the centre, fading to nothing at its rim
    // (the radial gradient stands in for the blurred circle).
    component Glow: Canvas {
        id: glow
        required property real diameter
        required property real offsetX
        required property real offsetY
        required property real strength
        width: diameter
        height: diameter
        x: root.width / 2 + offsetX - diameter / 2
        y: root.height / 2 + offsetY - diameter / 2
        onWidthChanged: requestPaint()
        onPaint: {
            const context = getContext("2d")
            context.reset()
            const r = width / 2
            if (r <= 0) return
            const gradient = context.createRadialGradient(r, r, 0, r, r, r)
            const blue = Theme.brandPrimary
            gradient.addColorStop(0, Qt.rgba(blue.r, blue.g, blue.b, glow.strength))
            gradient.addColorStop(1, Qt.rgba(blue.r, blue.g, blue.b, 0))
            context.fillStyle = gradient
            context.fillRect(0, 0, width, height)
        }
    }

    Glow { diameter: 0.6 * root.shortSide; offsetX: 0.3 * root.width; offsetY: -0.25 * root.height; strength: 0.08 }
    Glow { diameter: 0.5 * root.shortSide; offsetX: -0.2 * root.width; offsetY: 0.35 * root.height; strength: 0.05 }
}
