import QtQuick
import QtQuick.Layouts
import Tamvelo

// The body of one onboarding step, made afresh for each step: the welcome preview, the
// permissions this computer has or lacks, how to connect a phone, and the closing tips.
Item {
    id: root
    property string step: "welcome"
    implicitHeight: loader.implicitHeight
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    Loader {
        id: loader
        width: parent.width
        sourceComponent: ({ welcome: welcome, permissions: permissions, connect: connect, ready: ready })[root.step]
    }

    Component {
        id: welcome
        Rectangle {
            objectName: "welcomeStep"
            implicitHeight: Math.max(180, Math.min(240, card.implicitHeight + 48))
            radius: 20
            color: "white"
            ColumnLayout {
                id: card
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 16
                RowLayout {
                    Rectangle { width: 12; height: 12; radius: 6; color: "#16a34a" }
                    Text {
                        Accessible.role: Accessible.StaticText; Accessible.name: text
                        text: root.tr("onboarding.mac.example.connected"); textFormat: Text.PlainText
                        font.pixelSize: 12; font.weight: Font.Medium; color: "#52525B"
                    }
                    Item { Layout.fillWidth: true }
                }
                // A Qt 6.4 layout lays out a removed child until its next polish: repeated items
                // stand in a positioner, never straight in a layout.
                Row {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 40
                    Repeater {
                        model: [["onboarding.example.currentSlide", Theme.brandPrimary],
                                ["onboarding.example.totalSlides", Theme.dark ? "#A1A1AA" : "#71717A"]]
                        delegate: ColumnLayout {
                            required property var modelData
                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                text: root.tr(modelData[0]); textFormat: Text.PlainText
                                font.pixelSize: 48; font.bold: true; color: modelData[1]
                            }
                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                text: root.tr(modelData[0] + ".label"); textFormat: Text.PlainText
                                font.pixelSize: 10; color: "#52525B"
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: permissions
        ColumnLayout {
            objectName: "permissionsStep"
            spacing: 16
            Component.onCompleted: Permissions.watch()
            Component.onDestruction: Permissions.unwatch()
            PermissionRow {
                objectName: "keyEventsPermission"
                icon: "hand.tap.fill"
                title: root.tr("onboarding.permission.accessibility")
                description: root.tr("onboarding.permission.accessibility.description")
                requirement: root.tr("settings.permissions.keyEvents.requirement")
                isGranted: Permissions.keyEventsAllowed
                buttonTitle: root.tr("settings.permissions.checkAgain")
                onAction: Permissions.checkAgain()
            }
            PermissionRow {
                objectName: "bluetoothPermission"
                icon: "antenna.radiowaves.left.and.right"
                title: root.tr("onboarding.permission.bluetooth")
                description: root.tr("onboarding.permission.bluetooth.description")
                requirement: root.tr("settings.permissions.bluetooth.requirement")
                isGranted: Permissions.bluetoothAllowed
                buttonTitle: root.tr("settings.permissions.checkAgain")
                onAction: Permissions.checkAgain()
            }
        }
    }

    Component {
        id: connect
        ColumnLayout {
            objectName: "connectStep"
            spacing: 24
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 190
                Repeater {
                    model: 3
                    delegate: Rectangle {
                        required property int index
                        anchors.centerIn: parent
                        width: 100 + 40 * index; height: width; radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: Qt.rgba(0.145, 0.388, 0.922, 0.3 - 0.1 * index)
                        SequentialAnimation on scale {
                            loops: Animation.Infinite
                            PauseAnimation { duration: 300 * index }
                            ParallelAnimation {
                                NumberAnimation { from: 1.0; to: 1.2; duration: 1500; easing.type: Easing.OutQuad }
                            }
                        }
                        SequentialAnimation on opacity {
                            loops: Animation.Infinite
                            PauseAnimation { duration: 300 * index }
                            NumberAnimation { from: 1; to: 0; duration: 1500; easing.type: Easing.OutQuad }
                        }
                    }
                }
                SymbolImage { anchors.centerIn: parent; name: "iphone"; color: Theme.brandPrimary; size: 48 }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: steps.implicitHeight + 40
                radius: 16
                color: "white"
                Column {
                    id: steps
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    Repeater {
                        model: 3
                        delegate: RowLayout {
                            required property int index
                            width: steps.width
                            spacing: 12
                            StepBadge { number: index + 1 }
                            Text {
                                Layout.fillWidth: true
                                Accessible.role: Accessible.StaticText; Accessible.name: text
                                text: root.tr("onboarding.connect.instruction" + (index + 1)); textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.pixelSize: 12; color: "#52525B"
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: ready
        ColumnLayout {
            objectName: "readyStep"
            spacing: 32
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 120
                Layout.preferredHeight: 120
                Rectangle { anchors.centerIn: parent; width: 120; height: 120; radius: 60; color: Qt.rgba(0.086, 0.639, 0.29, 0.1) }
                Rectangle { anchors.centerIn: parent; width: 90; height: 90; radius: 45; color: Qt.rgba(0.086, 0.639, 0.29, 0.2) }
                SymbolImage {
                    id: check
                    anchors.centerIn: parent
                    name: "checkmark"; color: "#16a34a"; size: 40
                    scale: 0
                    Behavior on scale { SpringAnimation { spring: 3; damping: 0.3 } }
                    Timer { interval: 300; running: true; onTriggered: check.scale = 1 }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: tips.implicitHeight + 40
                radius: 16
                color: "white"
                ColumnLayout {
                    id: tips
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    TipRow { icon: "hand.tap"; text: root.tr("onboarding.ready.tip.navigate") }
                    TipRow { icon: "applewatch"; text: root.tr("onboarding.ready.tip.watch") }
                    TipRow { icon: "doc.text"; text: root.tr("onboarding.ready.tip.teleprompter") }
                }
            }
        }
    }
}
