import QtQuick
import Tamvelo
import QtQuick.Controls
import QtQuick.Layouts

// The 30 languages in their fixed order; choosing one stores it in `selectedLocale` first,
// then changes the application language.
ColumnLayout {
    id: root
    property string selectedLocale: Localization.currentLocale

    Label {
        text: Localization.pickerTitle
        textFormat: Text.PlainText
    }

    ComboBox {
        id: combo
        objectName: "languageCombo"
        Layout.fillWidth: true
        model: Localization.languages
        textRole: "nativeName"
        valueRole: "code"
        currentIndex: indexOfValue(root.selectedLocale)
        delegate: ItemDelegate {
            required property var modelData
            required property int index
            width: combo.width
            highlighted: combo.highlightedIndex === index
            contentItem: RowLayout {
                Label {
                    text: modelData.nativeName
                    textFormat: Text.PlainText
                }
                Label {
                    visible: modelData.showsName
                    text: "(" + modelData.name + ")"
                    textFormat: Text.PlainText
                    opacity: 0.6
                }
            }
        }
        onActivated: (index) => {
            root.selectedLocale = valueAt(index)
            Localization.setLocale(root.selectedLocale)
        }
    }
}
