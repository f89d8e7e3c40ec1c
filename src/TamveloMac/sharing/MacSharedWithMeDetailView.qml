import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The page of one presentation another user shared with this one: what it is and who shared
// it, whether its owner presents now and, for a co-presenter, asking for control, turning the
// owner's slides and giving control back; for a viewer, joining the owner's live audience and
// following its slide here, in the page; and leaving the share. Both sides are the page's own:
// the control side's status is read when the page shows and every 8 s after; both go with the
// page, each leaving its session (and the control side giving back control it holds) by itself.
Rectangle {
    id: page
    objectName: "sharedWithMeDetail"
    required property var item
    required property SharingHubModel hub
    signal leftShare()
    readonly property var control: controlHolder.service
    readonly property var audience: controlHolder.audience
    readonly property bool controls: item.role === "co_presenter" || item.role === "controller"
    readonly property color titleColor: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondary: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property bool showsSessionCard: control !== null
        && (controls ? control.hasLiveSession || control.hasControlSession : control.hasLiveSession)
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    function roleSymbol(raw) { return raw === "co_presenter" ? "person.2.wave.2.fill" : raw === "controller" ? "hand.tap.fill" : "eye.fill" }
    function roleKey(raw) { return raw === "co_presenter" ? "common.role.coPresenter" : raw === "controller" ? "common.role.controller" : "common.role.viewer" }
    // The joined audience's slide, which follows the owner as it changes, else the control
    // side's, read with its status every 8 s.
    function present(value) { return value !== undefined && value !== null }
    readonly property bool followsLive: audience !== null && audience.isJoined && audience.totalSlides > 0
    readonly property string slidePosition: {
        if (!control || !audience) return ""
        if (followsLive) return audience.currentSlide + " / " + audience.totalSlides
        const total = present(control.totalSlides) ? control.totalSlides : audience.totalSlides
        if (total < 1) return ""
        return (present(control.currentSlide) ? control.currentSlide : audience.currentSlide) + " / " + total
    }
    color: "transparent"

    QtObject {
        id: controlHolder
        property var service: null
        property var audience: null
    }
    Component.onCompleted: {
        controlHolder.audience = CoPresenterControls.makeAudience(page)
        controlHolder.service = CoPresenterControls.make(page)
        controlHolder.service.loadStatusFor(page.item.presentationId, true)
    }
    Timer {
        interval: 8000
        repeat: true
        running: controlHolder.service !== null
        onTriggered: controlHolder.service.loadStatusFor(page.item.presentationId, false)
    }

    component Badge: Rectangle {
        property string symbol
        property string text
        implicitWidth: badgeRow.implicitWidth + 16
        implicitHeight: badgeRow.implicitHeight + 8
        radius: height / 2
        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.1)
        RowLayout {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 4
            SymbolImage { name: parent.parent.symbol; size: 10; color: page.secondary }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: parent.parent.text
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: page.secondary
            }
        }
    }
    component Action: TamveloButton {
        Layout.fillWidth: true
        size: 0
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        ColumnLayout {
            id: column
            x: 16; y: 16
            width: parent.width - 32
            spacing: 16

            SurfaceCard {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 12
                    SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "doc.fill"; size: 36; color: Theme.brandPrimary }
                    Text {
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: page.item.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 17
                        font.bold: true
                        color: page.titleColor
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 12
                        Badge {
                            visible: page.item.slideCount > 0
                            symbol: "doc.on.doc"
                            text: page.item.slideCountText
                        }
                        Badge { symbol: page.roleSymbol(page.item.role); text: page.tr(page.roleKey(page.item.role)) }
                    }
                }
            }

            // The owner presenting now: the session and what this user may do in it.
            SurfaceCard {
                objectName: "sessionCard"
                Layout.fillWidth: true
                visible: page.showsSessionCard
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    // Placed by anchors: a row laid out while the card is hidden keeps stale places
                    // once it shows, and the position text would sit on the card's edge.
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: Math.max(sessionTitle.implicitHeight, position.implicitHeight)
                        SymbolImage {
                            id: sessionSymbol
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            name: "dot.radiowaves.left.and.right"
                            size: 13
                            color: "#16a34a"
                        }
                        Text {
                            id: sessionTitle
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.left: sessionSymbol.right
                            anchors.leftMargin: 6
                            anchors.right: position.left
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.tr("remoteControl.session.active")
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: page.titleColor
                        }
                        Text {
                            id: position
                            objectName: "slidePosition"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: text !== ""
                            text: page.slidePosition
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: page.secondary
                        }
                    }
                    // Control side.
                    RowLayout {
                        Layout.fillWidth: true
                        visible: page.controls && page.control !== null && page.control.isControlling
                        spacing: 6
                        TamveloButton {
                            variant: 1
                            size: 0
                            icon: "chevron.backward"
                            title: page.tr("remoteControl.session.previous")
                            onClicked: page.control.previousSlide()
                        }
                        TamveloButton {
                            size: 0
                            icon: "chevron.forward"
                            title: page.tr("remoteControl.session.next")
                            onClicked: page.control.nextSlide()
                        }
                        Item { Layout.fillWidth: true }
                        TamveloButton {
                            variant: 1
                            size: 0
                            icon: "hand.raised"
                            title: page.tr("remoteControl.session.release")
                            onClicked: page.control.releaseControlNow()
                        }
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        visible: page.controls && page.control !== null && !page.control.isControlling
                                 && page.control.hasPendingRequest
                        text: page.tr("remoteControl.session.waitingForApproval")
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: page.secondary
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        visible: page.controls && page.control !== null && !page.control.isControlling
                                 && !page.control.hasPendingRequest && !page.control.canRequestControl
                        text: page.tr("remoteControl.session.noActiveControlSession")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        font.pixelSize: 11
                        color: page.secondary
                    }
                    Action {
                        visible: page.controls && page.control !== null && !page.control.isControlling
                                 && !page.control.hasPendingRequest && page.control.canRequestControl
                        icon: "person.2.wave.2"
                        title: page.tr("remoteControl.session.joinAsCoPresenter")
                        onClicked: page.control.requestControlFor(page.item.presentationId)
                    }
                    // Audience side.
                    Action {
                        objectName: "joinAudienceButton"
                        visible: !page.controls && page.audience !== null && !page.audience.isJoined
                        icon: "play.circle"
                        title: page.tr("remoteControl.session.join")
                        onClicked: page.audience.join(page.item.presentationId)
                    }
                    RowLayout {
                        objectName: "joinedAudienceRow"
                        Layout.fillWidth: true
                        visible: !page.controls && page.audience !== null && page.audience.isJoined
                        spacing: 6
                        SymbolImage { name: "checkmark.circle.fill"; size: 11; color: "#16a34a" }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: page.tr("remoteControl.session.joined")
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: "#16a34a"
                        }
                        Item { Layout.fillWidth: true }
                        TamveloButton {
                            objectName: "leaveAudienceButton"
                            variant: 1
                            size: 0
                            icon: "rectangle.portrait.and.arrow.right"
                            // Not the share's Leave at the page's foot: this one leaves the session only.
                            title: page.tr("session.leaveSession")
                            onClicked: page.audience.leave()
                        }
                    }
                    Text {
                        objectName: "sessionError"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: page.control && page.control.errorMessage !== "" ? page.control.errorMessage
                              : page.audience ? page.audience.error : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: "red"
                    }
                }
            }
            SurfaceCard {
                Layout.fillWidth: true
                visible: !page.showsSessionCard && page.control !== null && page.control.errorMessage !== ""
                RowLayout {
                    width: parent.width
                    spacing: 6
                    SymbolImage { name: "exclamationmark.triangle.fill"; size: 13; color: "red" }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: page.control ? page.control.errorMessage : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: "red"
                    }
                }
            }

            // Who shared it.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: page.tr("settings.sharing.sharedBy")
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: page.titleColor
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: inviter.implicitHeight + 24
                    radius: 6
                    color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                    border.width: 0.5
                    border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
                    RowLayout {
                        id: inviter
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        MacShareAvatar { size: 32; urlString: page.item.inviterAvatarUrl; name: null }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Layout.fillWidth: true
                                text: typeof page.item.inviterDisplayName === "string" ? page.item.inviterDisplayName : ""
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: page.titleColor
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Layout.fillWidth: true
                                visible: typeof page.item.inviterEmail === "string"
                                text: visible ? page.item.inviterEmail : ""
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: page.secondary
                            }
                        }
                    }
                }
            }

            MacShareTextButton {
                objectName: "leaveShareButton"
                Layout.fillWidth: true
                icon: "rectangle.portrait.and.arrow.right"
                title: page.tr("settings.sharing.leave")
                tint: "#EF4444"
                onClicked: leaveConfirmation.open()
            }
        }
    }

    MacShareConfirmation {
        id: leaveConfirmation
        title: page.tr("settings.sharing.leave")
        message: page.tr("settings.sharing.leaveConfirmation")
        actionTitle: page.tr("settings.sharing.leave")
        onAccepted: {
            leaving.target = page.hub
            page.hub.leaveShare(page.item.shareId)
        }
    }
    // Listens for the hub's answer once leaving was asked for; it goes with the page.
    Connections {
        id: leaving
        target: null
        function onLeft(shareId) {
            if (shareId !== page.item.shareId) return
            leaving.target = null
            page.leftShare()
        }
    }
}
