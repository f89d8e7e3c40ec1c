import QtQuick
import QtQuick.Layouts
import Tamvelo

// The built-in viewer's ready-state preview: the current slide, its rail and thumbnail strip.
ColumnLayout {
    id: block
    spacing: 12
}
