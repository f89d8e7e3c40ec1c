import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The toolbar's connect button: a capsule with the link symbol, a badge of what is connected
// and a menu of the three ways to connect. What each entry opens is the window's choice.
AbstractButton {
    id: root
    Accessible.onPressAction: clicked()
    required property ToolbarConnectMenuModel menuModel
    property bool offersRemoteControl: false
    signal sessionTapped()
    signal pairTapped()
    signal remoteControlTapped()

    readonly property string language: Localization.currentLocale
    onLanguageChanged: menuModel.refresh()

    hoverEnabled: true
    implicitWidth: label.implicitWidth + 28
    implicitHeight: 30
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: menuModel.buttonTitle
    Accessible.description: menuModel.statusAccessibilityValue
    onClicked: menu.popupUnder(root, 4)

    background: Rectangle {
        radius: height / 2
        gradient: root.hovered ? hoverGradient : null
        color: root.hovered ? "transparent" : Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, Theme.dark ? 0.12 : 0.08)
        border.width: root.hovered ? 0 : 0.5
        border.color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.3)
        Gradient {
            id: hoverGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.brandPrimary }
            GradientStop { position: 1; color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.85) }
        }
    }

    contentItem: Item {
        RowLayout {
            id: label
            anchors.centerIn: parent
            spacing: 6
            readonly property color tint: root.hovered ? "white" : Theme.brandAdaptive
            Item {
                implicitWidth: 14; implicitHeight: 14
                SymbolImage { anchors.centerIn: parent; size: 13; color: label.tint; name: "link" }
                ConnectIndicatorBadge {
                    visible: root.menuModel.badgeSurfaces.length > 0
                    surfaces: root.menuModel.badgeSurfaces
                    ringColor: Theme.colors.surfaceMuted
                    isHovered: root.hovered
                    x: parent.width - width / 2 + 5
                    y: -height / 2 - 3
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.menuModel.buttonTitle
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: label.tint
            }
            SymbolImage { size: 10; color: label.tint; opacity: 0.7; name: "chevron.down" }
        }
    }

    // Entry titles can be a controller's own name: always plain text.
    component ConnectMenuItem: TamveloMenuItem {
        id: item
        Accessible.onPressAction: clicked()
        property string symbol
        contentItem: RowLayout {
            LayoutMirroring.enabled: item.mirrored  // the menu lies outside the mirrored views
            LayoutMirroring.childrenInherit: true
            spacing: 8
            SymbolImage { size: 14; color: Theme.colors.textPrimary; name: item.symbol }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: item.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
                color: Theme.colors.textPrimary
            }
        }
    }

    TamveloMenu {
        id: menu
        ConnectMenuItem {
            text: root.menuModel.phoneEntryTitle
            symbol: root.menuModel.phoneEntrySymbol
            onTriggered: root.pairTapped()
        }
        TamveloMenuSeparator {}
        ConnectMenuItem {
            text: root.menuModel.sessionEntryTitle
            symbol: root.menuModel.sessionEntrySymbol
            onTriggered: root.sessionTapped()
        }
        ConnectMenuItem {
            visible: root.offersRemoteControl
            height: visible ? implicitHeight : 0
            text: root.menuModel.glassesEntryTitle
            symbol: root.menuModel.glassesEntrySymbol
            onTriggered: root.remoteControlTapped()
        }
    }
}
