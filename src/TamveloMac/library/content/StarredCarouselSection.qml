import QtQuick
import QtQuick.Layouts
import Tamvelo

// A "Starred" header over one horizontally scrolling row of whatever the caller puts in it.
Item {
    id: section
    objectName: "starredCarousel"
    default property alias items: row.data
    implicitHeight: column.implicitHeight + 16
    Accessible.role: Accessible.Grouping
    Accessible.name: title.text

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 12; anchors.rightMargin: 12; anchors.topMargin: 8; anchors.bottomMargin: 8
        spacing: 2
        RowLayout {
            spacing: 6
            SymbolImage { name: "star.fill"; size: 10; color: "#facc15" }
            Text {
                id: title
                text: Localization.currentLocale, Localization.text("library.section.starred")
                textFormat: Text.PlainText
                font: Theme.fonts.captionMedium
                color: Theme.dark ? "#9ca3af" : "#6b7280"
            }
        }
        // The row spans the whole strip, so that right to left its first card stands at the right
        // edge; a strip wider than the view opens at that end too.
        Flickable {
            id: strip
            Layout.fillWidth: true
            Layout.preferredHeight: row.implicitHeight
            contentWidth: Math.max(width, row.implicitWidth)
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            onContentWidthChanged: contentX = LayoutMirroring.enabled ? contentWidth - width : 0
            Row { id: row; width: strip.contentWidth; spacing: 12 }
        }
    }
}
