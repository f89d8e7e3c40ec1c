import QtQuick
import QtQuick.Layouts
import Tamvelo

// The presenter's control panel while a PDF deck runs in the built-in viewer: live marker,
// elapsed time, annotation switch and slide counter; the current and next slides; the notes;
// the rail, thumbnail strip and quick-jump chips; and the navigation buttons with their bare-key
// shortcuts. Everything comes from the control service and the viewer (the application's
// "Presentation" and "Viewer" objects unless a host passes others).
Item {
    id: root
    property QtObject presentationService: Presentation
    property QtObject viewerService: Viewer
    readonly property alias navigator: navigator
    // Off while another view holds the window's keys (its owner says which).
    property bool keysEnabled: true
    readonly property color captionColor: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color backdropColor: Theme.dark ? "#1f1f1f" : "#f9fafb"

    MacNavigatorViewModel {
        id: navigator
        presentationService: root.presentationService
        viewer: root.viewerService
    }

    // The elapsed time is read again every second while the panel is shown.
    property real elapsed: 0
    Timer {
        interval: 1000
        repeat: true
        running: root.visible
        triggeredOnStart: true
        onTriggered: root.elapsed = navigator.elapsedTime()
    }

    // A panel's caption, in capitals.
    component SlideCaption: Text {
        property string key
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.alignment: Qt.AlignHCenter
        text: (Localization.currentLocale, Localization.text(key)).toUpperCase()
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.bold: true
        font.letterSpacing: 0.8
        color: root.captionColor
    }
    // A slide's backdrop at the row's frame size, at the top of its panel's room under the
    // caption, the image inset 4 on it. The row sizes it, so it never feeds back into the layout.
    component SlideFrame: Item {
        readonly property alias backdrop: backdrop
        property alias image: picture.image
        property alias imageName: picture.objectName
        property alias border: backdrop.border
        property alias frameOpacity: backdrop.opacity
        Layout.fillWidth: true
        Layout.fillHeight: true
        Rectangle {
            id: backdrop
            anchors.horizontalCenter: parent.horizontalCenter
            width: slideRow.imageHeight * navigator.slideAspectRatio + 8
            height: slideRow.imageHeight + 8
            radius: 8
            color: root.backdropColor
            SlideImageItem {
                id: picture
                anchors.fill: parent
                anchors.margins: 4
            }
        }
    }

    Shortcut { enabled: root.keysEnabled; sequence: "Home"; onActivated: navigator.goToFirstSlide() }
    Shortcut { enabled: root.keysEnabled; sequence: "Left"; onActivated: navigator.previousSlide() }
    Shortcut { enabled: root.keysEnabled; sequence: "Escape"; onActivated: navigator.endPresentation() }
    Shortcut { enabled: root.keysEnabled; sequence: "Right"; onActivated: navigator.nextSlide() }
    Shortcut { enabled: root.keysEnabled; sequence: "End"; onActivated: navigator.goToLastSlide() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 8

            Rectangle {
                objectName: "liveMarker"
                implicitWidth: liveRow.implicitWidth + 32
                implicitHeight: liveRow.implicitHeight + 16
                radius: height / 2
                color: Qt.rgba(0.937, 0.267, 0.267, 0.12)
                Row {
                    id: liveRow
                    anchors.centerIn: parent
                    spacing: 8
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8; height: 8
                        Rectangle {
                            id: liveRing
                            anchors.fill: parent
                            radius: 4
                            color: "#ef4444"
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 4
                            color: "#ef4444"
                        }
                    }
                    LocalizedText {
                        key: "main.liveStatus"
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 0.5
                        color: "#ef4444"
                    }
                }
                Pulse { target: liveRing }
            }
            Item { Layout.fillWidth: true }
            TimerDisplay {
                elapsed: root.elapsed
                isLive: true
                size: 1
            }
            Item { Layout.fillWidth: true }
            Row {
                spacing: 12
                IconButton {
                    objectName: "annotateToggle"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "pencil.tip.crop.circle"
                    size: 28
                    isActive: navigator.isAnnotating
                    activeColor: "#2563eb"
                    onClicked: navigator.toggleAnnotating()
                }
                SlideCounter {
                    objectName: "navigatorCounter"
                    anchors.verticalCenter: parent.verticalCenter
                    current: navigator.currentSlide
                    total: navigator.totalSlides
                    size: 0
                }
            }
        }

        // Current and next slide, each framed at the slide's shape (the image inset 4 on every
        // side): as wide as a panel's share of the row, or less where the window leaves the row
        // less height than that needs.
        RowLayout {
            id: slideRow
            readonly property real panelWidth: (width - (navigator.hasNextSlide ? spacing : 0)) / (navigator.hasNextSlide ? 2 : 1)
            readonly property real captionSpace: currentCaption.height + 8
            readonly property real fullWidthImageHeight: (panelWidth - 8) / navigator.slideAspectRatio
            readonly property real imageHeight: Math.max(0, Math.min(fullWidthImageHeight, height - captionSpace - 8))
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.preferredHeight: fullWidthImageHeight + 8 + captionSpace
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                spacing: 8
                SlideCaption { id: currentCaption; key: "presenter.slide.current" }
                SlideFrame {
                    id: currentFrame
                    objectName: "currentSlideFrame"
                    imageName: "currentSlideImage"
                    image: navigator.currentSlideImage
                    border.width: 2
                    border.color: navigator.isAnnotating ? "#ef4444" : "#2563eb"
                    Loader {
                        objectName: "annotationLayer"
                        anchors.fill: currentFrame.backdrop
                        anchors.margins: 4
                        clip: true
                        active: navigator.isAnnotating
                        sourceComponent: MacAnnotationOverlay {
                            isActive: true
                            onIsActiveChanged: if (!isActive) navigator.isAnnotating = false
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "nextSlidePanel"
                visible: navigator.hasNextSlide
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                spacing: 8
                SlideCaption { key: "presenter.slide.next" }
                SlideFrame {
                    imageName: "nextSlideImage"
                    image: navigator.nextSlideImage
                    frameOpacity: 0.85
                    border.width: 1
                    border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
                }
            }
        }

        // Notes.
        Rectangle {
            objectName: "notesPanel"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            implicitHeight: notesColumn.implicitHeight + 24
            radius: 8
            color: root.backdropColor
            ColumnLayout {
                id: notesColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                RowLayout {
                    spacing: 6
                    SymbolImage { name: "note.text"; size: 11; color: Theme.brandAdaptive }
                    LocalizedText {
                        key: "presenter.notes.title.short"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.5
                        color: root.captionColor
                    }
                    Item { Layout.fillWidth: true }
                }
                LocalizedText {
                    objectName: "noNotes"
                    visible: navigator.notes.length === 0
                    key: "common.noNotesForSlide"
                    font.pixelSize: 12
                    font.italic: true
                    color: Theme.dark ? "#4b5563" : "#d1d5db"
                }
                Flickable {
                    visible: navigator.notes.length > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(notesText.implicitHeight, 120)
                    Layout.minimumHeight: Layout.preferredHeight  // the slides give way, not the notes
                    contentHeight: notesText.implicitHeight
                    clip: true
                    TextEdit {
                        id: notesText
                        objectName: "notesText"
                        width: parent.width
                        text: navigator.notes
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 13
                        color: Theme.dark ? "#9ca3af" : "#6b7280"
                    }
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

        // Rail, thumbnails and quick jumps, in the deck's left-to-right order in any language.
        ColumnLayout {
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 8

            // While every cell fits, the rail is as wide as the cells, so each segment lies over its slide.
            ProgressRail {
                objectName: "navigatorRail"
                Layout.fillWidth: true
                Layout.maximumWidth: strip.allFit ? strip.cellsWidth : Number.POSITIVE_INFINITY
                Layout.alignment: Qt.AlignLeft
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                current: navigator.currentSlide
                total: navigator.totalSlides
                selectable: true
                onSlideSelected: (number) => navigator.goToSlide(number)
            }

            ListView {
                id: strip
                objectName: "thumbnailStrip"
                // A list to the accessibility tree: cells scrolled out of its view are there to scroll to.
                Accessible.role: Accessible.List
                // Cells are cut at the section's padding, where the rail ends too.
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.preferredHeight: 80
                Layout.minimumHeight: 80
                readonly property real cellsWidth: count * 80 - 8
                readonly property bool allFit: cellsWidth <= width
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: NavigatorThumbnailStripModel {
                    id: stripModel
                    presentationService: root.presentationService
                    viewer: root.viewerService
                    // Every change of the current slide centres its cell.
                    onCurrentIndexChanged: strip.centre(currentIndex)
                }
                delegate: ThumbnailCell {
                    required property var model
                    y: (ListView.view.height - height) / 2
                    number: model.number
                    isSelected: model.isSelected
                    source: model.imageSource
                    showsNotesBadge: model.hasNotes
                    thumbnailSize: Qt.size(72, 54)
                    onTapped: stripModel.select(number)
                }
                // Scrolls, animated, so that the cell of `index` sits in the middle (within bounds).
                function centre(index) {
                    // Not laid out yet: the strip starts at its leading end.
                    if (width <= 0 || count === 0) return
                    const from = contentX
                    positionViewAtIndex(index, ListView.Center)
                    const to = contentX
                    contentX = from
                    centring.from = from
                    centring.to = to
                    centring.restart()
                }
                NumberAnimation { id: centring; target: strip; property: "contentX"; duration: 200; easing.type: Easing.OutQuad }
                // A mouse's wheel turns vertically; here it moves the row, a cell a notch.
                WheelHandler {
                    target: null
                    onWheel: (event) => {
                        const turn = event.angleDelta.x !== 0 ? event.angleDelta.x : event.angleDelta.y
                        centring.stop()
                        const last = strip.originX + Math.max(0, strip.contentWidth - strip.width)
                        strip.contentX = Math.max(strip.originX, Math.min(last, strip.contentX - turn / 120 * 80))
                    }
                }
            }

            ListView {
                id: quickJumps
                objectName: "quickJumpRow"
                // A chip is its title padded 6 above and below: the row is as high, so none is cut.
                readonly property real chipHeight: chipLine.height + 12
                visible: navigator.showsQuickJump
                Layout.fillWidth: true
                Layout.preferredHeight: chipHeight
                Layout.minimumHeight: chipHeight
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: navigator.quickJumpChips
                delegate: Rectangle {
                    required property var modelData
                    objectName: "chip" + modelData.target
                    width: chipText.implicitWidth + 24
                    height: quickJumps.chipHeight
                    radius: height / 2
                    color: modelData.isCurrent ? "#2563eb" : Qt.rgba(0.145, 0.388, 0.922, 0.1)
                    Text {
                        id: chipText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.centerIn: parent
                        text: modelData.title
                        textFormat: Text.PlainText
                        font: Theme.fonts.caption2Medium
                        color: modelData.isCurrent ? "white" : "#2563eb"
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    Accessible.onPressAction: navigator.goToSlide(modelData.target)
                    MouseArea { anchors.fill: parent; onClicked: navigator.goToSlide(modelData.target) }
                }
                TextMetrics { id: chipLine; font: Theme.fonts.caption2Medium; text: "0" }
            }
        }

        // Navigation, left to right in any language like media controls.
        RowLayout {
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            spacing: 16
            IconButton { icon: "backward.end.fill"; size: 32; onClicked: navigator.goToFirstSlide() }
            IconButton { icon: "chevron.backward"; size: 40; onClicked: navigator.previousSlide() }
            Item { Layout.fillWidth: true }
            TamveloButton {
                objectName: "endPresentationButton"
                variant: 2
                size: 2
                icon: "stop.fill"
                title: Localization.currentLocale, Localization.text("main.endPresentation")
                onClicked: navigator.endPresentation()
            }
            Item { Layout.fillWidth: true }
            IconButton { icon: "chevron.forward"; size: 40; onClicked: navigator.nextSlide() }
            IconButton { icon: "forward.end.fill"; size: 32; onClicked: navigator.goToLastSlide() }
        }
    }
}
