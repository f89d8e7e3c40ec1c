import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The home page: the two ways into a presentation that need no library item yet. The top bar
// has an address field (Return opens the trimmed address in the browser section), the quick
// access to web presentation services and the section toolbar; below it a drop zone takes a
// dropped file, or opens the file importer on a click or through its import button. A file
// dragged over the zone lights it up.
Item {
    id: home
    objectName: "homeView"

    // The window's own state and handlers; a test may give others.
    property bool isDraggingFile: MainView.isDraggingFile
    signal fileImportRequested()
    signal filesDropped(var urls)
    signal openURLRequested(string url)
    onFileImportRequested: MainView.requestFileImport()
    onFilesDropped: function (urls) { MainView.handleFileDrop(urls) }
    onOpenURLRequested: function (url) {
        MainView.browserInitialURL = url
        MainView.selectedSection = "browser"
    }
    function setDragging(value) { MainView.isDraggingFile = value }

    property bool isHovering: false
    readonly property color brand: "#2563eb"
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color mutedText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color labelText: Theme.dark ? "#9ca3af" : "#6b7280"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    // The address field's Return: blanks do nothing; anything else goes out as typed, trimmed.
    function submitAddress() {
        const address = urlField.text.trim()
        if (address.length === 0) return
        home.openURLRequested(address)
        urlField.text = ""
    }

    BrowserScreenModel { id: services }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
            spacing: 10
            Rectangle {
                objectName: "homeAddressField"
                Layout.fillWidth: true
                implicitHeight: addressRow.implicitHeight + 14
                radius: height / 2
                color: Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.04)
                border.width: urlField.activeFocus ? 1.5 : 0.5
                border.color: urlField.activeFocus ? Qt.rgba(0.145, 0.388, 0.922, 0.5)
                                                   : (Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06))
                Behavior on border.width { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                RowLayout {
                    id: addressRow
                    anchors.fill: parent
                    anchors.leftMargin: 14; anchors.rightMargin: 14
                    spacing: 8
                    SymbolImage { name: "macwindow"; size: 10; color: home.mutedText }
                    TamveloTextField {
                        id: urlField
                        objectName: "homeURLField"
                        Layout.fillWidth: true
                        Accessible.name: home.tr("browser.url.placeholder")
                        placeholderText: home.tr("browser.url.placeholder")
                        font.pixelSize: 13
                        color: home.primaryText
                        background: Item {}
                        leftPadding: 0; rightPadding: 0; topPadding: 0; bottomPadding: 0
                        onAccepted: home.submitAddress()
                    }
                }
            }
            QuickAccessButton {
                platforms: services.quickAccessPlatforms
                onSelectPlatform: function (url) { home.openURLRequested(url) }
            }
            SectionToolbarActions {}
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle; opacity: 0.3 }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Item {
                id: zone
                objectName: "homeDropZone"
                // Never wider than 400, centred on the page both ways in either writing direction.
                anchors.centerIn: parent
                width: Math.min(400, parent.width - 32)
                height: zoneContent.implicitHeight + 80
                scale: home.isDraggingFile ? 1.02 : 1.0
                Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                Accessible.role: Accessible.Button
                Accessible.name: title.text
                Accessible.onPressAction: home.fileImportRequested()

                SurfaceCard { anchors.fill: parent; padding: 0 }
                // The drop highlight.
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    opacity: home.isDraggingFile ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                    color: Qt.rgba(0.145, 0.388, 0.922, 0.05)
                    border.width: 2
                    border.color: Qt.rgba(0.145, 0.388, 0.922, 0.6)
                }
                TapHandler { onTapped: home.fileImportRequested() }
                HoverHandler { onHoveredChanged: home.isHovering = hovered }
                DropArea {
                    anchors.fill: parent
                    keys: ["text/uri-list"]
                    onEntered: function (drag) {
                        if (!drag.hasUrls) { drag.accepted = false; return }
                        home.setDragging(true)
                    }
                    onExited: home.setDragging(false)
                    onDropped: function (drop) {
                        home.setDragging(false)
                        if (!drop.hasUrls) return
                        home.filesDropped(drop.urls)
                        drop.accept()
                    }
                }

                ColumnLayout {
                    id: zoneContent
                    anchors.centerIn: parent
                    width: parent.width - 64
                    spacing: 20
                    // A Qt 6.4 layout lays out a removed child until its next polish: repeated
                    // items stand in a positioner, never straight in a layout.
                    Row {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 16
                        Repeater {
                            model: [
                                { label: "PDF", symbol: "doc.richtext", asset: "", tint: Qt.rgba(0.85, 0.2, 0.2, 1) },
                                { label: "PPTX", symbol: "", asset: "PowerPointIcon", tint: "#d35230" },
                                { label: "KEY", symbol: "", asset: "KeynoteIcon", tint: "#007aff" }
                            ]
                            delegate: HomeFormatTile {
                                required property var modelData
                                label: modelData.label
                                symbol: modelData.symbol
                                asset: modelData.asset
                                tint: modelData.tint
                                highlighted: home.isDraggingFile
                                labelColor: home.labelText
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 6
                        SymbolImage {
                            visible: home.isDraggingFile
                            Layout.alignment: Qt.AlignHCenter
                            Layout.bottomMargin: 4
                            name: "arrow.down.circle.fill"
                            size: 24
                            color: Theme.brandAdaptive
                        }
                        Text {
                            id: title
                            Layout.alignment: Qt.AlignHCenter
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: home.tr(home.isDraggingFile ? "import.dropToImport" : "import.title")
                            textFormat: Text.PlainText
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                            color: home.primaryText
                        }
                        Text {
                            visible: !home.isDraggingFile
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: zoneContent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: home.tr("import.hint")
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: home.mutedText
                        }
                    }
                    TamveloButton {
                        objectName: "homeImportButton"
                        Layout.alignment: Qt.AlignHCenter
                        title: home.tr("library.import.title")
                        icon: "folder"
                        size: 2
                        Accessible.description: home.tr("import.hint")
                        onClicked: home.fileImportRequested()
                    }
                }
            }
        }
    }
}
