import QtQuick
import QtQuick.Layouts
import Tamvelo

// The Keynote or PowerPoint page's card: the app's icon in an animated halo beside its name,
// and a frosted card with one status line (searching, connected, the failure, or nothing found)
// and, until the app is connected, a Retry button. It only shows what it is given.
Item {
    id: card
    property string softwareName
    property color appColor
    property string appIcon
    property bool isDetecting: false
    property bool isConnected: false
    property string status: "notFound"   // searching, connected, failed, notFound
    property string statusText
    signal retry()

    // The animations start when the card comes on screen and run as long as it is shown.
    property bool ringPhase: false
    property bool iconFloat: false
    property bool glowPulse: false
    Component.onCompleted: { iconFloat = true; glowPulse = true; ringPhase = true }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Item { Layout.fillHeight: true }
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 340
            Layout.preferredWidth: 340
            spacing: 16

            // Header: icon area and the app name.
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 16
                Item {
                    id: iconArea
                    implicitWidth: 110; implicitHeight: 110

                    // Rings, while detecting: three circles growing and fading, one after another.
                    Repeater {
                        model: card.isDetecting ? 3 : 0
                        delegate: Rectangle {
                            id: ring
                            required property int index
                            anchors.centerIn: parent
                            width: 130 + 40 * index; height: width
                            radius: width / 2
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.rgba(card.appColor.r, card.appColor.g, card.appColor.b, 0.25 - 0.08 * index)
                            scale: 0.6
                            opacity: 1
                            SequentialAnimation {
                                running: card.ringPhase && ring.visible
                                loops: Animation.Infinite
                                PauseAnimation { duration: 800 * ring.index }
                                ParallelAnimation {
                                    NumberAnimation { target: ring; property: "scale"; from: 0.6; to: 1.0; duration: 3000; easing.type: Easing.OutQuad }
                                    NumberAnimation { target: ring; property: "opacity"; from: 1; to: 0; duration: 3000; easing.type: Easing.OutQuad }
                                }
                            }
                        }
                    }
                    // Halo: the app colour fading out from the middle, pulsing.
                    Rectangle {
                        id: halo
                        anchors.centerIn: parent
                        width: 110; height: 110; radius: 55
                        property real strength: 0.06
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: Qt.rgba(card.appColor.r, card.appColor.g, card.appColor.b, halo.strength) }
                            GradientStop { position: 1.0; color: Qt.rgba(card.appColor.r, card.appColor.g, card.appColor.b, 0) }
                        }
                        SequentialAnimation on strength {
                            running: card.glowPulse
                            loops: Animation.Infinite
                            NumberAnimation { from: 0.06; to: 0.15; duration: 2500; easing.type: Easing.InOutQuad }
                            NumberAnimation { from: 0.15; to: 0.06; duration: 2500; easing.type: Easing.InOutQuad }
                        }
                    }
                    // Disc.
                    Rectangle {
                        anchors.centerIn: parent
                        width: 80; height: 80; radius: 40
                        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.04)
                        border.width: 0.5
                        border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.15 : 0.4)
                    }
                    // Icon, drifting up and down.
                    Image {
                        id: appIconImage
                        objectName: "appIcon"
                        anchors.centerIn: parent
                        width: 44; height: 44
                        sourceSize: Qt.size(88, 88)
                        fillMode: Image.PreserveAspectFit
                        source: card.appIcon.length > 0 ? "qrc:/assets/" + card.appIcon + ".svg" : ""
                        property real drift: 2
                        anchors.verticalCenterOffset: drift
                        SequentialAnimation on drift {
                            running: card.iconFloat
                            loops: Animation.Infinite
                            NumberAnimation { from: 2; to: -2; duration: 3000; easing.type: Easing.InOutQuad }
                            NumberAnimation { from: -2; to: 2; duration: 3000; easing.type: Easing.InOutQuad }
                        }
                    }
                    // Connected badge.
                    Rectangle {
                        objectName: "connectedBadge"
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: 26
                        anchors.verticalCenterOffset: 26
                        width: 20; height: 20; radius: 10
                        color: Theme.colors.success
                        scale: card.isConnected ? 1 : 0
                        opacity: card.isConnected ? 1 : 0
                        visible: opacity > 0
                        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                        SymbolImage { anchors.centerIn: parent; name: "checkmark"; color: "white"; size: 11 }
                    }
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: card.softwareName
                    textFormat: Text.PlainText
                    font.pixelSize: 26
                    font.bold: true
                    color: Theme.colors.textPrimary
                }
            }

            // Status card.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: statusColumn.implicitHeight + 32
                radius: 14
                color: Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(1, 1, 1, 0.7)
                border.width: 1
                border.color: Theme.colors.glassBorderStart
                ColumnLayout {
                    id: statusColumn
                    anchors.fill: parent
                    anchors.leftMargin: 20; anchors.rightMargin: 20
                    anchors.topMargin: 16; anchors.bottomMargin: 16
                    spacing: 12
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: statusColumn.width
                        spacing: 6
                        Rectangle {
                            visible: card.status === "searching"
                            implicitWidth: 14; implicitHeight: 14; radius: 2
                            color: Theme.dark ? "#27272A" : "#F4F4F5"
                            clip: true
                            Shimmer {}
                        }
                        SymbolImage { visible: card.status === "connected"; name: "checkmark.circle.fill"; color: "#22c55e"; size: 12 }
                        SymbolImage { visible: card.status === "failed"; name: "exclamationmark.triangle.fill"; color: "#f59e0b"; size: 11 }
                        Rectangle {
                            visible: card.status === "notFound"
                            implicitWidth: 6; implicitHeight: 6; radius: 3
                            color: Qt.rgba(Theme.colors.textSecondary.r, Theme.colors.textSecondary.g, Theme.colors.textSecondary.b, 0.5)
                        }
                        Text {
                            objectName: "detectionStatus"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.maximumWidth: statusColumn.width - 24
                            text: card.statusText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: card.status === "connected" ? "#22c55e" : Theme.colors.textSecondary
                        }
                    }
                    // Retry, until the app is connected.
                    Rectangle {
                        objectName: "retryButton"
                        visible: !card.isConnected
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: retryRow.implicitWidth + 32
                        implicitHeight: retryRow.implicitHeight + 16
                        radius: height / 2
                        opacity: card.isDetecting ? 0.6 : 1
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: card.appColor }
                            GradientStop { position: 1; color: Qt.rgba(card.appColor.r, card.appColor.g, card.appColor.b, 0.8) }
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: retryLabel.text
                        Accessible.onPressAction: if (!card.isDetecting) card.retry()
                        RowLayout {
                            id: retryRow
                            anchors.centerIn: parent
                            spacing: 6
                            SymbolImage {
                                name: "arrow.clockwise"
                                color: "white"
                                size: 11
                                RotationAnimation on rotation {
                                    running: card.isDetecting
                                    loops: Animation.Infinite
                                    from: 0; to: 360; duration: 1000
                                }
                            }
                            Text {
                                id: retryLabel
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: Localization.currentLocale, Localization.text("common.button.retry")
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: !card.isDetecting
                            onClicked: card.retry()
                        }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
        Item { Layout.preferredHeight: 40 }
    }
}
