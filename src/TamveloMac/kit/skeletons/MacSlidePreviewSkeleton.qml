import QtQuick
import Tamvelo

// One slide image while it loads: a 16:9 placeholder fitted into the space it is given.
Item {
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.currentLocale, Localization.text("common.loading")
    SkeletonBone {
        radiusValue: 6
        readonly property real fitWidth: Math.min(parent.width, parent.height * 16 / 9)
        width: fitWidth
        height: fitWidth * 9 / 16
        anchors.centerIn: parent
    }
}
