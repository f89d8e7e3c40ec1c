import QtQuick
import QtQuick.Layouts
import Tamvelo

// The built-in viewer's ready-state controls: start, slide navigation and notes.
ColumnLayout {
    id: block
    spacing: 12
}
