import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A menu-style picker of the library header: the chosen option's title, and a menu of the
// options ({value, titleKey}) that reports the one picked.
TamveloComboBox {
    id: picker
    property string titleKey
    property var options: []
    property string value
    signal picked(string value)
    Layout.preferredWidth: Math.max(110, implicitContentWidth + leftPadding + rightPadding)
    // Narrowed by a narrow bar down to what its chosen title needs, never below.
    Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
    Layout.preferredHeight: 30
    model: options
    displayText: Localization.currentLocale, currentIndex >= 0 && options.length > currentIndex
                 ? Localization.text(options[currentIndex].titleKey) : ""
    currentIndex: options.findIndex(function (option) { return option.value === value })
    Accessible.name: Localization.currentLocale, Localization.text(titleKey)
    delegate: TamveloComboBoxItem {
        required property var modelData
        required property int index
        combo: picker
        text: Localization.currentLocale, Localization.text(modelData.titleKey)
    }
    onActivated: function (index) { picker.picked(options[index].value) }
}
