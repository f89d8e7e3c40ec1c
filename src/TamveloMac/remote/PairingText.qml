import QtQuick
import QtQuick.Layouts
import Tamvelo

// A centred line of the pairing sheet: the text of `key`, or `plain` verbatim; `strong` for a
// panel's title.
Text {
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    property string key
    property string plain
    property bool strong: false
    Layout.fillWidth: true
    text: Localization.currentLocale, key.length > 0 ? Localization.text(key) : plain
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: 13
    font.weight: strong ? Font.DemiBold : Font.Normal
    color: strong ? Theme.colors.textPrimary : Theme.colors.textSecondary
}
