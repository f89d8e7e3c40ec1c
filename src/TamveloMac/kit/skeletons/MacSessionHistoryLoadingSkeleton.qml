import QtQuick
import QtQuick.Layouts

// The recorded sessions while they load: four rows.
SkeletonList {
    rowCount: 4
    row: Component {
        RowLayout {
            spacing: 12
            SkeletonBone { radiusValue: 6; Layout.preferredWidth: 36; Layout.preferredHeight: 36; Layout.topMargin: 8; Layout.bottomMargin: 8 }
            SkeletonTextPair { firstWidth: 140; firstHeight: 13; secondWidth: 90; secondHeight: 10 }
            Item { Layout.fillWidth: true }
            SkeletonBone { radiusValue: 3; Layout.preferredWidth: 50; Layout.preferredHeight: 10 }
        }
    }
}
