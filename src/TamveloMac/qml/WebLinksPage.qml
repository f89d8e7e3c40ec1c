import QtQuick
import QtQuick.Layouts
import Tamvelo

// What an empty tab opens onto: the quick ways to a web presentation service. (The saved web
// links of the library join it once the library's data is in the application.)
Rectangle {
    id: page
    objectName: "webLinksPage"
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
        LocalizedText {
            key: "browser.quickAccess.title"
            Layout.alignment: Qt.AlignHCenter
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.colors.textSecondary
        }
        Flow {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 560
            spacing: 8
            Repeater {
                model: [
                    { key: "browser.quickLink.googleSlides", address: "https://docs.google.com/presentation" },
                    { key: "browser.quickLink.canva", address: "https://www.canva.com" },
                    { key: "browser.quickLink.prezi", address: "https://prezi.com" },
                    { key: "browser.quickLink.gamma", address: "https://gamma.app" },
                    { key: "browser.quickLink.pitch", address: "https://pitch.com" },
                    { key: "browser.quickLink.beautifulAI", address: "https://www.beautiful.ai" },
                    { key: "browser.quickLink.visme", address: "https://www.visme.co" },
                    { key: "browser.quickLink.mentimeter", address: "https://www.mentimeter.com" }
                ]
                delegate: TamveloButton {
                    required property var modelData
                    variant: 1
                    size: 0
                    title: Localization.currentLocale, Localization.text(modelData.key)
                    onClicked: page.openAddress(modelData.address)
                }
            }
        }
    }
}
