import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The user's support requests: active or resolved ones in a list on the left, the chosen
// request's conversation on the right, a button for a new request, and one alert for whatever
// went wrong.
SplitView {
    id: root
    objectName: "supportTicketsView"
    readonly property color mutedText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color faintText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color hairline: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    // A hairline in the theme's separator colour, in a strip wide enough to drag.
    handle: Item {
        implicitWidth: 5
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 1
            height: parent.height
            color: Theme.colors.borderSubtle
        }
    }

    SupportTicketsModel { id: tickets; service: Support }
    Component.onCompleted: tickets.load()

    Rectangle {
        SplitView.minimumWidth: 260
        SplitView.preferredWidth: 300
        SplitView.maximumWidth: 380
        color: Qt.rgba(0, 0, 0, 0.02)
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 8; Layout.rightMargin: 8; Layout.topMargin: 6; Layout.bottomMargin: 6
                TamveloTabBar {
                    id: tabs
                    currentIndex: tickets.selectedTab
                    onCurrentIndexChanged: tickets.selectedTab = currentIndex
                    TamveloTabButton { text: root.tr("support.tab.active"); width: implicitWidth; Accessible.onPressAction: tabs.currentIndex = 0 }
                    TamveloTabButton { text: root.tr("support.tab.resolved"); width: implicitWidth; Accessible.onPressAction: tabs.currentIndex = 1 }
                }
                Item { Layout.fillWidth: true }
                IconButton {
                    objectName: "newTicketButton"
                    icon: "plus"
                    activeColor: Theme.brandAdaptive
                    Accessible.name: root.tr("support.newTicket")
                    TamveloToolTip { visible: parent.isHovered; text: root.tr("support.newTicket") }
                    onClicked: sheet.open()
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: root.hairline }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                MacSupportTicketsLoadingSkeleton { anchors.fill: parent; visible: Support.isLoadingList }
                ListView {
                    id: list
                    objectName: "ticketList"
                    anchors.fill: parent
                    visible: !Support.isLoadingList && count > 0
                    clip: true
                    model: tickets.tickets
                    Accessible.role: Accessible.List
                    ScrollBar.vertical: ScrollBar {}
                    delegate: ColumnLayout {
                        required property var modelData
                        width: ListView.view.width
                        spacing: 0
                        SupportTicketRow {
                            Layout.fillWidth: true
                            ticket: modelData
                            timeText: Localization.currentLocale, tickets.relativeTime(modelData.updatedAt, tickets.now)
                            selected: tickets.selectedTicketId === modelData.id
                            onClicked: tickets.selectTicket(modelData.id)
                        }
                        Rectangle { Layout.fillWidth: true; Layout.leftMargin: 12; Layout.preferredHeight: 1; color: root.hairline; opacity: 0.6 }
                    }
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width - 24
                    visible: !Support.isLoadingList && list.count === 0
                    spacing: 8
                    SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "ticket"; color: root.faintText; size: 20 }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        Accessible.role: Accessible.StaticText; Accessible.name: text
                        text: root.tr("support.noTickets"); textFormat: Text.PlainText
                        font.pixelSize: 11; font.weight: Font.Medium; color: root.mutedText
                    }
                    Text {
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText; Accessible.name: text
                        text: root.tr("support.noTicketsDescription"); textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
                        font.pixelSize: 10; color: root.faintText
                    }
                }
            }
        }
    }

    Item {
        SplitView.fillWidth: true
        Loader {
            anchors.fill: parent
            active: tickets.selectedTicketId !== ""
            sourceComponent: MacTicketDetailPanel { model: tickets }
        }
        ColumnLayout {
            anchors.centerIn: parent
            visible: tickets.selectedTicketId === ""
            spacing: 12
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "bubble.left.and.text.bubble.right"; color: root.faintText; size: 28 }
            Text {
                Accessible.role: Accessible.StaticText; Accessible.name: text
                text: root.tr("support.selectTicket"); textFormat: Text.PlainText
                font.pixelSize: 11; color: root.mutedText
            }
        }
    }

    Popup {
        id: sheet
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        contentItem: Loader {
            active: sheet.visible
            sourceComponent: MacNewTicketSheet {
                onDismissRequested: sheet.close()
                // Files just sent were counted to the open request's files: it is read again.
                onCreated: if (tickets.selectedTicketId !== "") tickets.selectTicket(tickets.selectedTicketId)
            }
        }
    }

    TamveloDialog {
        id: errorAlert
        objectName: "supportErrorAlert"
        visible: Support.hasError
        title: root.tr("common.error")
        onClosed: Support.clearError()
        message: Support.error
        footer: TamveloDialogButtonBox {
            TamveloDialogButton {
                text: root.tr("common.button.ok")
                Accessible.onPressAction: clicked()
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
