import QtQuick
import QtQuick.Layouts

// The support tickets while they load: four rows.
SkeletonList {
    rowCount: 4
    row: Component {
        RowLayout {
            spacing: 12
            SkeletonTextPair { firstWidth: 160; firstHeight: 13; secondWidth: 200; secondHeight: 10
                               Layout.topMargin: 8; Layout.bottomMargin: 8 }
            Item { Layout.fillWidth: true }
            SkeletonBone { radiusValue: 3; Layout.preferredWidth: 50; Layout.preferredHeight: 10 }
        }
    }
}
