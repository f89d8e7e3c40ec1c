import QtQuick
import Tamvelo

// Blanks the page in black or white while a presenter hides the screen of a web deck. It
// takes no clicks, scrolls or hovers: they reach the page beneath. Hidden from accessibility.
Rectangle {
    id: cover
    objectName: "screenEffectCover"
    property string effect: "normal"
    color: effect === "black" ? "black" : "white"
    enabled: false  // no input: everything goes through to the page
    Accessible.ignored: true
    Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.InOutQuad } }
    Behavior on opacity { NumberAnimation { duration: 120 } }
}
