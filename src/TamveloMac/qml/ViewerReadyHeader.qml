import QtQuick
import QtQuick.Layouts
import Tamvelo

// The built-in viewer's ready-state header: the way back to the library (Escape) and the slide counter.
ColumnLayout {
    id: block
    spacing: 12
}
