import QtQuick
import QtQuick.Layouts
import Tamvelo

// The shared-with-me section: the sharing hub arrives with the sharing services.
ColumnLayout {
    objectName: "sharedPane"
    spacing: 0
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
        Item { Layout.fillWidth: true }
        SectionToolbarActions {}
    }
    TamveloEmptyState {
        Layout.fillWidth: true
        Layout.fillHeight: true
        icon: "person.2.fill"
        title: Localization.currentLocale, Localization.text("nav.shared")
    }
}
