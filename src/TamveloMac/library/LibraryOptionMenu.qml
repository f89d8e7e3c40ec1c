import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A menu-style picker of the library header: the chosen option's title, and a menu of the
// options ({value, titleKey}) that reports the one picked.
ComboBox {
    id: picker
    property string titleKey
    property var options: []
    property string value
    signal picked(string value)
    Layout.preferredWidth: 110
    Layout.preferredHeight: 30
    model: options
    displayText: Localization.currentLocale, currentIndex >= 0 && options.length > currentIndex
                 ? Localization.text(options[currentIndex].titleKey) : ""
    currentIndex: options.findIndex(function (option) { return option.value === value })
    Accessible.name: Localization.currentLocale, Localization.text(titleKey)
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: picker.width
        text: Localization.currentLocale, Localization.text(modelData.titleKey)
        highlighted: picker.highlightedIndex === index
        Accessible.onPressAction: clicked()
    }
    onActivated: function (index) { picker.picked(options[index].value) }
}
