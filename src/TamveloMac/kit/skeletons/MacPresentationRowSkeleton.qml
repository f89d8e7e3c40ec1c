import QtQuick
import QtQuick.Layouts
import Tamvelo

// One presentation row while the library loads.
RowLayout {
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.currentLocale, Localization.text("common.loading")
    SkeletonBone { radiusValue: 6; Layout.preferredWidth: 48; Layout.preferredHeight: 36; Layout.topMargin: 8; Layout.bottomMargin: 8 }
    SkeletonTextPair { firstWidth: 140; firstHeight: 14; secondWidth: 90; secondHeight: 11 }
    Item { Layout.fillWidth: true }
}
