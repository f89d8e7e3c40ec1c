import QtQuick
import Tamvelo

// Puts its content in the application language: mirrored for right-to-left languages, and
// built afresh whenever the language changes, so every text is looked up again and
// view-local state starts anew.
Item {
    id: root
    default property Component content

    LayoutMirroring.enabled: Localization.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.content
    }

    Connections {
        target: Localization
        function onCurrentLocaleChanged() {
            loader.active = false
            loader.active = true
        }
    }
}
