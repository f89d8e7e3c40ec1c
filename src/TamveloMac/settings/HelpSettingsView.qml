import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// Help: quick links to the help pages and the welcome tour, or the support requests in place.
Rectangle {
    id: page
    objectName: "helpSettings"
    readonly property SettingsColors c: SettingsColors {}
    property int selectedTab: 0
    color: "transparent"

    component HelpRow: AbstractButton {
        id: row
        property alias symbol: inner.icon
        property alias iconColor: inner.iconColor
        property alias title: inner.title
        property alias subtitle: inner.subtitle
        property alias showDivider: inner.showDivider
        property string accessory: "chevron.forward"
        Layout.fillWidth: true
        Accessible.role: Accessible.Button
        Accessible.name: inner.title
        Accessible.onPressAction: clicked()
        hoverEnabled: false
        opacity: down ? 0.7 : 1.0
        contentItem: SettingsRow {
            id: inner
            SymbolImage { name: row.accessory; color: page.c.secondaryText; size: 9 }
        }
        background: Item {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TamveloTabBar {
            id: tabs
            objectName: "helpTabs"
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 24; Layout.bottomMargin: 8
            currentIndex: page.selectedTab
            onCurrentIndexChanged: page.selectedTab = currentIndex
            TamveloTabButton {
                text: page.c.tr("settings.help.quickHelp")
                Accessible.onPressAction: tabs.currentIndex = 0
            }
            TamveloTabButton {
                objectName: "supportTab"
                text: page.c.tr("support.title")
                Accessible.onPressAction: tabs.currentIndex = 1
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: page.c.cardOutline; opacity: 0.5 }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: page.selectedTab === 1 ? support : quickHelp
        }
    }

    Component { id: support; SupportTicketsView {} }
    Component {
        id: quickHelp
        SettingsContentContainer {
            title: page.c.tr("settings.help.title")
            subtitle: page.c.tr("settings.help.subtitle")
            SettingsSectionCard {
                title: page.c.tr("settings.help.quickHelp")
                HelpRow {
                    symbol: "play.circle"; iconColor: Theme.brandPrimary
                    title: page.c.tr("settings.help.gettingStarted"); subtitle: page.c.tr("settings.help.gettingStarted.subtitle")
                    showDivider: true
                    onClicked: Settings.openWebPage("/help/getting-started")
                }
                HelpRow {
                    symbol: "iphone.and.arrow.forward"; iconColor: page.c.success
                    title: page.c.tr("settings.help.connectingIPhone"); subtitle: page.c.tr("settings.help.connectingIPhone.subtitle")
                    showDivider: true
                    onClicked: Settings.openWebPage("/help/connecting-iphone")
                }
                HelpRow {
                    symbol: "applewatch"; iconColor: page.c.orange
                    title: page.c.tr("settings.help.watchControl"); subtitle: page.c.tr("settings.help.watchControl.subtitle")
                    showDivider: true
                    onClicked: Settings.openWebPage("/help/watch-control")
                }
                HelpRow {
                    objectName: "welcomeTourRow"
                    symbol: "sparkles.tv"; iconColor: page.c.purple
                    title: page.c.tr("settings.help.welcomeTour"); subtitle: page.c.tr("settings.help.welcomeTour.subtitle")
                    accessory: "play.fill"
                    onClicked: Root.hasCompletedOnboarding = false
                }
            }
        }
    }
}
