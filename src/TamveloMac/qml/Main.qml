import QtQuick
import QtQuick.Controls
import Tamvelo

ApplicationWindow {
    width: 1100
    height: 760
    visible: true
    title: "Tamvelo"

    // The controls follow the light or dark appearance through the shared palette.
    color: Appearance.palette.tamveloBackground
    palette.window: Appearance.palette.tamveloBackground
    palette.windowText: Appearance.palette.tamveloTextPrimary
    palette.base: Appearance.palette.tamveloBackgroundElevated
    palette.alternateBase: Appearance.palette.tamveloBackgroundSecondary
    palette.text: Appearance.palette.tamveloTextPrimary
    palette.button: Appearance.palette.tamveloBackgroundSecondary
    palette.buttonText: Appearance.palette.tamveloTextPrimary
    palette.mid: Appearance.palette.tamveloBorder
    palette.placeholderText: Appearance.palette.tamveloTextTertiary
    palette.highlight: Appearance.palette.tamveloBrandAdaptive
    palette.highlightedText: "#FFFFFF"
}
