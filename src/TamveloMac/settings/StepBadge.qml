import QtQuick
import Tamvelo

// The numbered blue circle in front of a connect instruction.
Rectangle {
    property int number: 1
    width: 28
    height: 28
    radius: 14
    color: Theme.brandPrimary
    Text {
        anchors.centerIn: parent
        text: Number(parent.number).toLocaleString(Localization.locale, "f", 0)
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.bold: true
        color: "white"
    }
}
