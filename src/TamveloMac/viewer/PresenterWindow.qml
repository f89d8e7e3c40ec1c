import QtQuick
import QtQuick.Window
import Tamvelo

// The presenter window: the application's presenter view when it supplies one, otherwise the
// placeholder that says how to set one up.
Window {
    id: root
    required property QtObject viewer
    required property bool usesPlaceholder
    required property url contentSource

    flags: Qt.Window | Qt.WindowStaysOnTopHint
    // Its chrome mirrors for right-to-left languages; the slides in it keep their own layout.
    LayoutMirroring.enabled: Localization.isRightToLeft
    LayoutMirroring.childrenInherit: true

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
