import QtQuick
import Tamvelo
import QtQuick.Controls
import QtQuick.Layouts

// The 30 languages in their fixed order; choosing one stores it in `selectedLocale` first,
// announces it, then changes the application language (which rebuilds the views below the
// localised environment, this picker included).
ColumnLayout {
    id: root
    property string selectedLocale: Localization.currentLocale
    property bool showsTitle: true
    signal chosen(string code)

    Label {
        visible: root.showsTitle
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
        // Read again once the list is in: before it, no language has an index.
        currentIndex: (count, indexOfValue(root.selectedLocale))
        Accessible.name: Localization.pickerTitle
        Accessible.onPressAction: popup.open()
        delegate: ItemDelegate {
            required property var modelData
            required property int index
            width: combo.width
            text: modelData.nativeName
            Accessible.name: modelData.nativeName
            Accessible.onPressAction: clicked()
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
            root.chosen(root.selectedLocale)
            Localization.setLocale(root.selectedLocale)
        }
    }
}
