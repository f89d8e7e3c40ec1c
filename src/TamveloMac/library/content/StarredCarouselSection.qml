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
        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: row.implicitHeight
            contentWidth: row.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row { id: row; spacing: 12 }
        }
    }
}
