import QtQuick
import Tamvelo

// The main window's soft backdrop: two large, blurred glows of the brand colour. Takes no input.
Canvas {
    id: root
    enabled: false
    property bool dark: Theme.dark
    onDarkChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        // A wide radial fall-off stands in for the blurred circle.
        function glowAt(dx, dy, radius, blur, alpha) {
            const cx = width / 2 + dx, cy = height / 2 + dy
            const g = ctx.createRadialGradient(cx, cy, 0, cx, cy, radius + blur)
            g.addColorStop(0, "rgba(37,99,235," + alpha + ")")
            g.addColorStop(1, "rgba(37,99,235,0)")
            ctx.fillStyle = g
            ctx.fillRect(cx - radius - blur, cy - radius - blur, 2 * (radius + blur), 2 * (radius + blur))
        }
        glowAt(120, -80, 200, 80, dark ? 0.06 : 0.04)
        glowAt(-100, 150, 180, 60, dark ? 0.04 : 0.03)
    }
}
