import QtQuick
import QtQuick.Layouts

// Two placeholder text lines, one under the other.
ColumnLayout {
    property real firstWidth
    property real firstHeight
    property real secondWidth
    property real secondHeight
    spacing: 4
    SkeletonBone { radiusValue: 4; Layout.preferredWidth: parent.firstWidth; Layout.preferredHeight: parent.firstHeight }
    SkeletonBone { radiusValue: 3; Layout.preferredWidth: parent.secondWidth; Layout.preferredHeight: parent.secondHeight }
}
