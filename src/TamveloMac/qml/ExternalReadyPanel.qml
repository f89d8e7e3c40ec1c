import QtQuick
import QtQuick.Layouts
import Tamvelo

// The panel of a presentation open in another program whose slideshow is not playing yet.
ColumnLayout {
    id: block
    spacing: 12
}
