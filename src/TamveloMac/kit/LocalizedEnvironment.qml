import QtQuick
import QtQuick.Controls
import Tamvelo

// Puts its content in the application language: mirrored for right-to-left languages,
// formatting by the language's locale (every control below inherits it), and built afresh
// whenever the language changes, so every text is looked up again and view-local state
// starts anew.
Control {
    id: root
    default property Component content

    padding: 0
    locale: Localization.locale
    LayoutMirroring.enabled: Localization.isRightToLeft
    LayoutMirroring.childrenInherit: true

    contentItem: Loader {
        id: loader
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
