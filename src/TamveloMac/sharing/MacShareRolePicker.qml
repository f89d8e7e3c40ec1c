import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml
import Tamvelo

// A role choice as a menu: the invitable roles (viewer, then co-presenter), plus the current
// role when it is none of them, so that it always shows as chosen. Read out as "Role".
Item {
    id: picker
    property string role: "viewer"
    signal chosen(string role)
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    readonly property var roles: role === "viewer" || role === "co_presenter" ? ["viewer", "co_presenter"]
                                                                             : ["viewer", "co_presenter", role]
    function roleName(raw) {
        return tr(raw === "co_presenter" ? "common.role.coPresenter" : raw === "controller" ? "common.role.controller"
                                                                                            : "common.role.viewer")
    }
    implicitWidth: label.implicitWidth + 34
    implicitHeight: 26
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: tr("settings.team.role")
    Accessible.description: roleName(role)
    Accessible.onPressAction: menu.popupUnder(picker, 2)

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: mouse.containsMouse ? Theme.colors.hoverFill : "transparent"
    }
    RowLayout {
        anchors.centerIn: parent
        spacing: 4
        Text {
            id: label
            text: picker.roleName(picker.role)
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.brandPrimary
        }
        SymbolImage { name: "chevron.down"; size: 9; color: Theme.brandPrimary }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: menu.popupUnder(picker, 2)
    }
    TamveloMenu { id: menu }
    Instantiator {
        model: picker.roles
        delegate: TamveloMenuItem {
            required property string modelData
            Accessible.onPressAction: clicked()
            text: picker.roleName(modelData)
            checkable: true
            checked: modelData === picker.role
            onTriggered: picker.chosen(modelData)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
