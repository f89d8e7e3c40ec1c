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

    TamveloComboBox {
        id: languageCombo
        objectName: "languageCombo"
        Layout.fillWidth: true
        model: Localization.languages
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
            note: modelData.showsName ? "(" + modelData.name + ")" : ""
        }
        onActivated: (index) => {
            if (valueAt(index) === Localization.currentLocale) return
            root.selectedLocale = valueAt(index)
            root.chosen(root.selectedLocale)
            Localization.setLocale(root.selectedLocale)
        }
    }
}
