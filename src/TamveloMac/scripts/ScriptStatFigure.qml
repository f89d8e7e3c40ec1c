import QtQuick
import QtQuick.Layouts
import Tamvelo

// One figure of a script's statistics: its symbol, its value and its label, stacked and centred;
// given a narrower width than its texts, they wrap within it.
ColumnLayout {
    id: figure
    property string symbol
    property string value
    property string label
    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    SymbolImage { Layout.alignment: Qt.AlignHCenter; name: figure.symbol; color: Theme.brandAdaptive; size: 14 }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: figure.value
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.Bold
        color: Theme.colors.textPrimary
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: figure.label
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: Theme.colors.textSecondary
    }
}
