import QtQuick
import Tamvelo

// The large slide number, current over total. Below slide 1 it draws nothing and takes no
// space; the "/" and the total appear only from a total of 1. Sizes: 0 small, 1 medium, 2 large.
Row {
    id: root
    property int current: 0
    property int total: 0
    property int size: 1
    readonly property var fonts: Controls.counterFontSizes(size)

    visible: Controls.counterIsShown(current)
    width: visible ? implicitWidth : 0
    height: visible ? implicitHeight : 0
    spacing: 3
    LayoutMirroring.enabled: false  // current, then total, in any language

    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.currentLocale, Controls.counterAccessibilityLabel(current, total)

    Text {
        id: currentText
        objectName: "counterCurrent"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: root.current
        textFormat: Text.PlainText
        font.pixelSize: root.fonts.current
        font.weight: Font.DemiBold
        color: Controls.counterColor("current", Theme.dark)
    }
    Text {
        objectName: "counterSlash"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: Controls.counterShowsTotal(root.total)
        anchors.baseline: currentText.baseline
        text: "/"
        textFormat: Text.PlainText
        font.pixelSize: root.fonts.slash
        color: Controls.counterColor("slash", Theme.dark)
    }
    Text {
        objectName: "counterTotal"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: Controls.counterShowsTotal(root.total)
        anchors.baseline: currentText.baseline
        text: root.total
        textFormat: Text.PlainText
        font.pixelSize: root.fonts.total
        font.weight: Font.Medium
        color: Controls.counterColor("total", Theme.dark)
    }
}
