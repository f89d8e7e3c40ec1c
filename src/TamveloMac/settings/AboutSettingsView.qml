import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// Who made what: the application's icon, name, version and build, links to the product's web
// site, documentation and privacy policy, and the credit and notice lines.
SettingsContentContainer {
    id: page
    objectName: "aboutSettings"
    readonly property SettingsColors c: SettingsColors {}
    title: c.tr("settings.section.about")
    subtitle: c.tr("app.tagline")

    component Card: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 32
        radius: 10
        color: page.c.cardSurface
        border.width: 1
        border.color: page.c.cardOutline
        ColumnLayout { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 12 }
    }
    component LinkRow: AbstractButton {
        id: row
        property alias symbol: inner.icon
        property alias iconColor: inner.iconColor
        property alias title: inner.title
        property alias subtitle: inner.subtitle
        property alias showDivider: inner.showDivider
        property string path
        Layout.fillWidth: true
        Accessible.role: Accessible.Link
        Accessible.name: inner.title
        Accessible.onPressAction: clicked()
        hoverEnabled: false
        opacity: down ? 0.7 : 1.0
        contentItem: SettingsRow {
            id: inner
            SymbolImage { name: "arrow.up.right"; color: page.c.secondaryText; size: 9 }
        }
        background: Item {}
        onClicked: Settings.openWebPage(path)
    }

    Card {
        RowLayout {
            spacing: 16
            Image {
                Layout.preferredWidth: 56; Layout.preferredHeight: 56
                source: "qrc:/assets/TamveloIcon.svg"
                sourceSize: Qt.size(112, 112)
                fillMode: Image.PreserveAspectFit
            }
            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                Text {
                    Accessible.role: Accessible.StaticText; Accessible.name: text
                    text: page.c.tr("app.name"); textFormat: Text.PlainText
                    font.pixelSize: 17; font.bold: true; color: page.c.primaryText
                }
                Text {
                    objectName: "versionLine"
                    Accessible.role: Accessible.StaticText; Accessible.name: text
                    text: Localization.currentLocale,
                          Settings.format("app.versionInfo", [Settings.appVersion, Settings.buildNumber])
                    textFormat: Text.PlainText
                    font.pixelSize: 11; color: page.c.secondaryText
                }
                Text {
                    Layout.topMargin: 4
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText; Accessible.name: text
                    text: page.c.tr("app.tagline"); textFormat: Text.PlainText; wrapMode: Text.WordWrap
                    font.pixelSize: 10; color: page.c.secondaryText
                }
            }
        }
    }

    SettingsSectionCard {
        title: page.c.tr("settings.about.resources")
        LinkRow {
            symbol: "globe"; iconColor: Theme.brandPrimary; showDivider: true; path: ""
            title: page.c.tr("settings.about.website"); subtitle: page.c.tr("settings.about.website.subtitle")
        }
        LinkRow {
            symbol: "book"; iconColor: page.c.purple; showDivider: true; path: "/docs"
            title: page.c.tr("settings.about.documentation"); subtitle: page.c.tr("settings.about.documentation.subtitle")
        }
        LinkRow {
            symbol: "lock.shield"; iconColor: page.c.green; path: "/privacy"
            title: page.c.tr("settings.about.privacy"); subtitle: page.c.tr("settings.about.privacy.subtitle")
        }
    }

    Card {
        Text {
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText; Accessible.name: text
            text: page.c.tr("app.credit"); textFormat: Text.PlainText; wrapMode: Text.WordWrap
            font.pixelSize: 10; color: page.c.secondaryText
        }
        Text {
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText; Accessible.name: text
            text: page.c.tr("app.copyright"); textFormat: Text.PlainText; wrapMode: Text.WordWrap
            font.pixelSize: 9; color: page.c.tertiaryText
        }
    }
}
