import QtQuick
import Tamvelo

// One grey placeholder shape with its own shimmer.
Rectangle {
    property real radiusValue: 4
    radius: radiusValue
    color: Theme.colors.surfaceMuted
    Shimmer {}
}
