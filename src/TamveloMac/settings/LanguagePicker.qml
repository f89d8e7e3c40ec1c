import QtQuick
import Tamvelo
import QtQuick.Layouts

// The 30 languages in their fixed order; choosing one stores it in `selectedLocale` first,
// announces it, then changes the application language (which rebuilds the views below the
// localised environment, this picker included). Choosing the language in use changes nothing.
ColumnLayout {
    id: root
    property string selectedLocale: Localization.currentLocale
    property bool showsTitle: true
    signal chosen(string code)

    Text {
        visible: root.showsTitle
        text: Localization.pickerTitle
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: Theme.colors.textPrimary
    }

    // Each option as its menu draws it: the name in itself, then "(its name here)".
    function optionNote(language) { return language.showsName ? "(" + language.name + ")" : "" }
    FontMetrics { id: optionMetrics; font.pixelSize: 13; font.weight: Font.DemiBold }

    TamveloComboBox {
        id: languageCombo
        objectName: "languageCombo"
        Layout.fillWidth: true
        model: Localization.languages
        // The widest option whole, with the item's paddings, check mark and spacings and the
        // menu's own padding and scroll indicator.
        popupMinimumWidth: Localization.languages.reduce((widest, language) => Math.max(widest,
            optionMetrics.advanceWidth(language.nativeName) + optionMetrics.advanceWidth(root.optionNote(language))), 0)
            + 8 + 8 + 10 + 6 + 6 + 8 + 12
        textRole: "nativeName"
        valueRole: "code"
        currentIndex: model.findIndex(language => language.code === root.selectedLocale)
        Accessible.name: Localization.pickerTitle
        Accessible.onPressAction: popup.open()
        delegate: TamveloComboBoxItem {
            required property var modelData
            required property int index
            combo: languageCombo
            text: modelData.nativeName
            note: root.optionNote(modelData)
        }
        onActivated: (index) => {
            if (valueAt(index) === Localization.currentLocale) return
            root.selectedLocale = valueAt(index)
            root.chosen(root.selectedLocale)
            Localization.setLocale(root.selectedLocale)
        }
    }
}
