import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// Adding a contact: find a user by e-mail address and ask them, or show the user's own
// contact code for someone else to scan. Every opening starts afresh; a sent request closes it.
Popup {
    id: sheet
    objectName: "addContactSheet"
    property var sharing: null
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 380
    padding: 20
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { radius: 12; color: Theme.dark ? "#262626" : "white" }

    contentItem: Loader {
        active: sheet.visible
        sourceComponent: body
    }

    Component {
        id: body
        ColumnLayout {
            id: page
            spacing: 16
            property string method: "email"
            MacAddContactSheetModel {
                id: model
                sharing: sheet.sharing
                onDismissRequested: sheet.close()
            }
            Component.onCompleted: model.appear()

            component StatusRow: Rectangle {
                id: status
                property string symbol
                property string textKey
                Layout.fillWidth: true
                implicitHeight: statusRow.implicitHeight + 20
                radius: 8
                color: Qt.rgba(0.96, 0.62, 0.04, 0.1)
                RowLayout {
                    id: statusRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 6
                    SymbolImage { name: status.symbol; size: 12; color: "#F59E0B" }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: sheet.tr(status.textKey)
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 11
                        color: sheet.secondaryText
                    }
                }
            }

            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: sheet.tr("settings.sharing.addContact")
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: sheet.primaryText
            }
            TamveloTabBar {
                id: methods
                Layout.fillWidth: true
                TamveloTabButton {
                    objectName: "emailSearchTab"
                    Accessible.onPressAction: clicked()
                    text: sheet.tr("settings.sharing.emailSearch")
                    onClicked: page.method = "email"
                }
                TamveloTabButton {
                    objectName: "myQRCodeTab"
                    Accessible.onPressAction: clicked()
                    text: sheet.tr("settings.sharing.myQRCode")
                    onClicked: page.method = "myQR"
                }
            }

            ColumnLayout {
                visible: page.method === "email"
                Layout.fillWidth: true
                spacing: 12
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: sheet.tr("settings.sharing.addContactSubtitle")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 11
                    color: sheet.secondaryText
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TamveloTextField {
                        id: emailField
                        objectName: "contactEmailField"
                        Layout.fillWidth: true
                        Accessible.name: placeholderText
                        placeholderText: sheet.tr("share.emailPlaceholder")
                        text: model.email
                        onTextEdited: model.email = text
                        onAccepted: model.search()
                        Component.onCompleted: forceActiveFocus()
                    }
                    TamveloButton {
                        objectName: "contactSearchButton"
                        Accessible.name: sheet.tr("share.search")
                        variant: 1
                        enabled: model.canSearch
                        icon: model.isSearching ? "" : "magnifyingglass"
                        SkeletonBone { anchors.centerIn: parent; visible: model.isSearching; width: 18; height: 12; radiusValue: 3 }
                        onClicked: model.search()
                    }
                }
                Rectangle {
                    objectName: "contactSearchResult"
                    visible: model.outcome === "found"
                    Layout.fillWidth: true
                    implicitHeight: card.implicitHeight + 20
                    radius: 8
                    color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                    border.width: 1
                    border.color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.3)
                    RowLayout {
                        id: card
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 10
                        PersonAvatar { url: model.resultAvatarUrl; initial: model.resultInitial; size: 32 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Layout.fillWidth: true
                                text: model.resultName
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: sheet.primaryText
                            }
                            Text {
                                visible: text.length > 0
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Layout.fillWidth: true
                                text: model.resultEmail
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 10
                                color: sheet.secondaryText
                            }
                        }
                        TamveloButton {
                            objectName: "sendContactRequest"
                            Accessible.name: sheet.tr("settings.sharing.sendRequest")
                            variant: 0
                            enabled: !model.isAdding
                            title: model.isAdding ? "" : sheet.tr("settings.sharing.sendRequest")
                            SkeletonBone { anchors.centerIn: parent; visible: model.isAdding; width: 50; height: 12; radiusValue: 3 }
                            onClicked: model.sendRequest()
                        }
                    }
                }
                StatusRow { visible: model.outcome === "notFound"; symbol: "exclamationmark.circle"; textKey: "share.userNotFound" }
                StatusRow { visible: model.outcome === "alreadyContact"; symbol: "person.fill.checkmark"; textKey: "settings.sharing.alreadyContact" }
                StatusRow { visible: model.outcome === "requestPending"; symbol: "clock.fill"; textKey: "settings.sharing.requestAlreadySent" }
            }

            ColumnLayout {
                visible: page.method === "myQR"
                Layout.fillWidth: true
                spacing: 16
                ContactQRCodeView { Layout.fillWidth: true; link: model.contactLink }
            }

            RowLayout {
                Layout.fillWidth: true
                TamveloButton {
                    objectName: "addContactCancel"
                    variant: 1
                    title: sheet.tr("common.button.cancel")
                    onClicked: sheet.close()
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
