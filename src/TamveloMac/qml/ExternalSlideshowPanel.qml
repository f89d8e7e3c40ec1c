import QtQuick
import QtQuick.Layouts
import Tamvelo

// The panel of a presentation whose slideshow runs in another program.
ColumnLayout {
    id: block
    spacing: 12
}
