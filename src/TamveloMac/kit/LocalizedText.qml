import QtQuick
import Tamvelo

// A text looked up by key in the application language; shown verbatim, never as rich text.
Text {
    required property string key
    textFormat: Text.PlainText
    text: Localization.currentLocale, Localization.text(key)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
