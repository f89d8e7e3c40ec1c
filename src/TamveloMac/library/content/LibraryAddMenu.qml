import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The library toolbar's blue "Add" pill: it opens a menu with the panel's own add entry and a
// new-folder entry; clicking the pill itself runs neither.
Item {
    id: root
    property string primaryLabel
    property string primarySystemImage: "plus"
    property string folderLabel
    signal primaryAction()
    signal folderAction()

    readonly property bool isHovered: mouse.containsMouse
    implicitWidth: pill.implicitWidth
    implicitHeight: 30

    TamveloToolTip { visible: root.isHovered && !menu.visible; text: root.primaryLabel }  // never over the menu it opened
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: primaryLabel
    Accessible.onPressAction: menu.popupUnder(pill, 4)

    Rectangle {
        id: shadow
        anchors.fill: pill
        anchors.topMargin: 1; anchors.bottomMargin: -1
        radius: height / 2
        color: Theme.brandPrimary
        opacity: root.isHovered ? 0.3 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.animations.springQuick } }
    }
    Rectangle {
        id: pill
        objectName: "addPill"
        implicitWidth: row.implicitWidth + 28
        height: 30
        radius: 15
        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, root.isHovered ? 0.92 : 1.0)
        Behavior on color { ColorAnimation { duration: Theme.animations.springQuick } }
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 5
            SymbolImage { name: "plus"; color: "white"; size: 13 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("common.add")
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
            }
            SymbolImage { name: "chevron.down"; color: "white"; size: 10; opacity: 0.85 }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: pill
        hoverEnabled: true
        onClicked: menu.popupUnder(pill, 4)
    }
    TamveloMenu {
        id: menu
        objectName: "addMenu"
        TamveloMenuItem {
            objectName: "addPrimary"
            Accessible.onPressAction: clicked()
            text: root.primaryLabel
            icon.source: Kit.symbolSource(root.primarySystemImage, Theme.colors.textPrimary)
            onTriggered: root.primaryAction()
        }
        TamveloMenuItem {
            objectName: "addFolder"
            Accessible.onPressAction: clicked()
            text: root.folderLabel
            icon.source: Kit.symbolSource("folder.badge.plus", Theme.colors.textPrimary)
            onTriggered: root.folderAction()
        }
    }
}
