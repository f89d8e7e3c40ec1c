import QtQuick
import Tamvelo

// The colours the rehearsal and history sheets share, for the current appearance.
QtObject {
    readonly property color sheetBackground: Theme.dark ? "#141414" : "#fafafa"
    readonly property color cardSurface: Theme.dark ? "#1f1f1f" : "#f9fafb"
    readonly property color primaryText: Theme.dark ? "#ffffff" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color mutedText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color brandPrimary: "#2563eb"
    readonly property color brandAdaptive: Theme.dark ? "#60a5fa" : "#2563eb"
    readonly property color success: "#16a34a"
    readonly property color warning: "#F59E0B"
    readonly property color danger: "#EF4444"
}
