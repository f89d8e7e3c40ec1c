import QtQuick
import QtQuick.Layouts
import Tamvelo

// One share link on its card: its role, whether it is inactive and how often it was used; an
// active link can be copied (and shows that for a moment) and deactivated, an inactive one only
// deleted. None of the buttons asks anything itself.
Rectangle {
    id: row
    property string role: "viewer"
    property bool isActive: true
    property int useCount: 0
    property bool isCopied: false
    signal copyRequested()
    signal deactivateRequested()
    signal deleteRequested()
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    function roleSymbol(raw) { return raw === "co_presenter" ? "person.2.wave.2.fill" : raw === "controller" ? "hand.tap.fill" : "eye.fill" }
    function roleKey(raw) { return raw === "co_presenter" ? "common.role.coPresenter" : raw === "controller" ? "common.role.controller" : "common.role.viewer" }

    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.dark ? "#262626" : "white"
    border.width: 1
    border.color: !isActive ? Qt.rgba(0.937, 0.267, 0.267, 0.2) : Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    Accessible.role: Accessible.ListItem
    Accessible.name: tr(roleKey(role))

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: badge.implicitWidth + 16
                implicitHeight: badge.implicitHeight + 8
                radius: height / 2
                color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.15)
                RowLayout {
                    id: badge
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolImage { name: row.roleSymbol(row.role); size: 10; color: Theme.brandAdaptive }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: row.tr(row.roleKey(row.role))
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Theme.brandAdaptive
                    }
                }
            }
            Rectangle {
                visible: !row.isActive
                implicitWidth: inactive.implicitWidth + 12
                implicitHeight: inactive.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(0.937, 0.267, 0.267, 0.15)
                Text {
                    id: inactive
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.centerIn: parent
                    text: row.tr("share.linkInactive")
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: "#EF4444"
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: row.useCount > 0
                text: Localization.currentLocale, Localization.format(row.useCount === 1 ? "share.linkUseCount.one" : "share.linkUseCount.other", [row.useCount])
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Theme.dark ? "#6b7280" : "#9ca3af"
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            MacShareTextButton {
                visible: row.isActive
                icon: row.isCopied ? "checkmark" : "doc.on.doc"
                title: row.tr(row.isCopied ? "share.linkCopied" : "share.copyLink")
                tint: row.isCopied ? "#16a34a" : Theme.brandPrimary
                filled: true
                onClicked: row.copyRequested()
            }
            Item { Layout.fillWidth: true }
            MacShareTextButton {
                title: row.tr(row.isActive ? "share.deactivateLink" : "share.deleteLink")
                tint: row.isActive ? "#F59E0B" : "#EF4444"
                onClicked: row.isActive ? row.deactivateRequested() : row.deleteRequested()
            }
        }
    }
}
