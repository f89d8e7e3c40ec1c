import QtQuick
import QtQuick.Layouts
import Tamvelo

// An incoming contact request with Accept and Decline; while its answer runs the row dims and
// neither button takes another press.
Item {
    id: root
    required property var request
    signal accept()
    signal decline()
    readonly property bool busy: request.isProcessing
    readonly property color nameColor: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#6b7280" : "#9ca3af"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    implicitHeight: column.implicitHeight + 8
    opacity: busy ? 0.6 : 1
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

    component AnswerButton: Rectangle {
        id: answer
        property string title
        property bool primary: false
        signal pressed()
        Layout.fillWidth: true
        implicitHeight: label.implicitHeight + 12
        radius: 6
        color: primary ? Theme.brandPrimary : (Theme.dark ? "#1f1f1f" : "#f9fafb")
        border.width: primary ? 0 : 0.5
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
        enabled: !root.busy
        Accessible.role: Accessible.Button
        Accessible.name: title
        Accessible.onPressAction: if (enabled) pressed()
        Text {
            id: label
            anchors.centerIn: parent
            visible: !(answer.primary && root.busy)
            text: answer.title
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: answer.primary ? Font.DemiBold : Font.Medium
            color: answer.primary ? "white" : (Theme.dark ? "#9ca3af" : "#6b7280")
        }
        SkeletonBone { anchors.centerIn: parent; visible: answer.primary && root.busy; width: 50; height: 12; radiusValue: 3 }
        MouseArea { anchors.fill: parent; onClicked: answer.pressed() }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: 4; anchors.bottomMargin: 4
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            PersonAvatar { url: root.request.avatarUrl; size: 32 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: root.request.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: root.nameColor
                }
                Text {
                    visible: text.length > 0
                    Layout.fillWidth: true
                    text: root.request.emailLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 10
                    color: root.secondaryText
                }
            }
            SymbolImage { name: "person.badge.plus"; size: 11; color: Theme.brandAdaptive }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AnswerButton {
                objectName: "acceptContactRequest"
                primary: true
                title: root.tr("settings.sharing.accept")
                onPressed: root.accept()
            }
            AnswerButton {
                objectName: "declineContactRequest"
                title: root.tr("settings.sharing.decline")
                onPressed: root.decline()
            }
        }
    }
}
