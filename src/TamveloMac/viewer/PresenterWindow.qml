import QtQuick
import QtQuick.Window

// The presenter window: the application's presenter view when it supplies one, otherwise the
// placeholder that says how to set one up.
Window {
    id: root
    required property QtObject viewer
    required property bool usesPlaceholder
    required property url contentSource

    flags: Qt.Window | Qt.WindowStaysOnTopHint

    Loader {
        anchors.fill: parent
        active: !root.usesPlaceholder && root.contentSource.toString() !== ""
        source: root.contentSource
    }

    PresenterPlaceholderView {
        objectName: "placeholder"
        anchors.fill: parent
        visible: root.usesPlaceholder
    }
}
