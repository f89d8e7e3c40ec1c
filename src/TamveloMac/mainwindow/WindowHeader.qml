import QtQuick
import QtQuick.Layouts

// A header row with leading, centre and trailing slots: the sides may shrink to nothing but
// always keep 12 px from the centre; insets 16 px left and right, 12 px top and bottom.
Item {
    id: root
    property Component leading
    property Component center
    property Component trailing

    implicitHeight: layout.implicitHeight + 24

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 16
        anchors.topMargin: 12; anchors.bottomMargin: 12
        spacing: 0
        Loader {
            sourceComponent: root.leading
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: item ? item.implicitWidth : 0
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            clip: true
        }
        Item { Layout.minimumWidth: 12; Layout.fillWidth: true }
        Loader { sourceComponent: root.center; Layout.alignment: Qt.AlignVCenter }
        Item { Layout.minimumWidth: 12; Layout.fillWidth: true }
        Loader {
            sourceComponent: root.trailing
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: item ? item.implicitWidth : 0
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            clip: true
        }
    }
}
