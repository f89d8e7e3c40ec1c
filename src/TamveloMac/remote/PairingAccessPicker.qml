import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// Who may pair a controller: a menu of the three levels and, for "specific people", a button
// that opens the list of contacts to switch on or off with the number already allowed.
ColumnLayout {
    id: root
    objectName: "pairingAccessPicker"
    required property PairingAccessPickerModel model
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color mutedText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property var current: {
        const levels = root.model.levels
        for (let i = 0; i < levels.length; ++i)
            if (levels[i].value === root.model.accessLevel) return levels[i]
        return levels[0]
    }
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    spacing: 6
    Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8

    component Pill: Rectangle {
        id: pill
        default property alias content: pillRow.data
        signal clicked()
        implicitWidth: pillRow.implicitWidth + 16
        implicitHeight: pillRow.implicitHeight + 12
        radius: 8
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.7)
        border.width: 0.5
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
        RowLayout { id: pillRow; anchors.centerIn: parent; spacing: 6 }
        MouseArea { anchors.fill: parent; onClicked: pill.clicked() }
    }

    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.alignment: Qt.AlignHCenter
        text: root.tr("pairing.access.title")
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.Medium
        color: Theme.dark ? "#9ca3af" : "#6b7280"
    }

    Pill {
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: root.tr("pairing.access.title") + ": " + root.tr(root.current.titleKey)
        Accessible.onPressAction: levelMenu.popup()
        onClicked: levelMenu.popup()
        SymbolImage { name: root.current.symbol; size: 12; color: Theme.brandAdaptive }
        Text { text: root.tr(root.current.titleKey); textFormat: Text.PlainText; font.pixelSize: 12; color: root.primaryText }
        SymbolImage { name: "chevron.up.chevron.down"; size: 8; color: root.mutedText }
    }
    TamveloMenu {
        id: levelMenu
            objectName: "pairingAccessMenu"
            Repeater {
                model: root.model.levels
                TamveloMenuItem {
                    required property var modelData
                    text: root.tr(modelData.titleKey)
                    icon.source: Kit.symbolSource(modelData.symbol, root.primaryText)
                    checkable: true
                    checked: modelData.value === root.model.accessLevel
                    Accessible.onPressAction: triggered()
                    onTriggered: {
                        root.model.chooseLevel(modelData.value)
                        checked = Qt.binding(() => modelData.value === root.model.accessLevel)  // a click toggled it
                    }
                }
            }
    }

    Pill {
        objectName: "managePeopleButton"
        visible: root.model.accessLevel === "specificUsers"
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.Button
        Accessible.name: root.tr("pairing.access.manage")
        Accessible.onPressAction: peopleSheet.open()
        onClicked: peopleSheet.open()
        SymbolImage { name: "person.crop.circle.badge.checkmark"; size: 12; color: Theme.brandAdaptive }
        Text { text: root.tr("pairing.access.manage"); textFormat: Text.PlainText; font.pixelSize: 12; color: root.primaryText }
        Rectangle {
            objectName: "allowedCountBadge"
            visible: root.model.allowedCount > 0
            implicitWidth: countText.implicitWidth + 12
            implicitHeight: countText.implicitHeight + 4
            radius: height / 2
            color: Theme.brandPrimary
            Text { id: countText; anchors.centerIn: parent; text: root.model.allowedCount; font.pixelSize: 10; font.weight: Font.Medium; color: "white" }
        }
        SymbolImage { name: "chevron.forward"; size: 10; color: root.mutedText }
    }

    ChosenPeopleSheet {
        id: peopleSheet
        model: root.model
    }
}
