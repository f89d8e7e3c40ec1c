import QtQuick
import Tamvelo

// The colours every settings page shares, for the current appearance.
QtObject {
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color tertiaryText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color cardSurface: Theme.dark ? "#1a1a1a" : "white"
    readonly property color cardOutline: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    readonly property color controlSurface: Theme.dark ? "#1f1f1f" : "#f9fafb"
    readonly property color pageBackground: Theme.dark ? "#0f0f0f" : "#f5f5f5"
    readonly property color success: "#22c55e"
    readonly property color warning: "#f59e0b"
    readonly property color danger: "#ef4444"
    readonly property color purple: Theme.dark ? "#bf5af2" : "#af52de"
    readonly property color orange: Theme.dark ? "#ff9f0a" : "#ff9500"
    readonly property color green: Theme.dark ? "#30d158" : "#34c759"
    readonly property color blue: Theme.dark ? "#0a84ff" : "#007aff"
    readonly property color red: Theme.dark ? "#ff453a" : "#ff3b30"
    readonly property color gray: "#8e8e93"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
}
