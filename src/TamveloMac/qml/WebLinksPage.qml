import QtQuick
import QtQuick.Layouts
import Tamvelo

// What an empty tab opens onto: the quick ways to a web presentation service. (The saved web
// links of the library join it once the library's data is in the application.)
Rectangle {
    id: page
    objectName: "webLinksPage"
    property var platforms: []
    signal openAddress(string address)
    color: Theme.colors.background

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 18
        TamveloEmptyState {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 420
            Layout.preferredHeight: 220
            compact: true
            icon: "globe"
            title: Localization.currentLocale, Localization.text("browser.links.empty.title")
            subtitle: Localization.currentLocale, Localization.text("browser.links.empty.subtitle")
        }
        BrowserQuickAccessPopover {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 340
            platforms: page.platforms
            columns: 4
            onSelectURL: function (url) { page.openAddress(url) }
        }
    }
}
