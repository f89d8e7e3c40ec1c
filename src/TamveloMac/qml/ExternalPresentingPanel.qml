import QtQuick
import QtQuick.Layouts
import Tamvelo

// The presenting panel for a presentation shown by another program (Keynote, PowerPoint, the browser).
ColumnLayout {
    id: block
    spacing: 12
}
