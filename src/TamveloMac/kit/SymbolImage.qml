import QtQuick
import QtQuick.Layouts
import Tamvelo

// A symbol of the application's icon set by name, in one colour; an unknown name draws nothing.
Image {
    id: root
    property string name
    property color color: Theme.colors.textPrimary
    property real size: 16

    // Inside layouts the image's own pixel size must not decide its size.
    Layout.preferredWidth: size
    Layout.preferredHeight: size
    width: size
    height: size
    sourceSize.width: Math.ceil(size * 2)
    sourceSize.height: Math.ceil(size * 2)
    fillMode: Image.PreserveAspectFit
    smooth: true
    // Forward and backward follow the reading direction: right to left they point the other way.
    mirror: (name === "chevron.forward" || name === "chevron.backward") && LayoutMirroring.enabled
    source: Kit.symbolSource(name, color)
    visible: source != ""
}
