import QtQuick
import QtQuick.Layouts
import Tamvelo

// The ready state's large preview of the current slide (the skeleton until its image is in),
// the progress rail and the thumbnail strip, which keeps the current slide's cell centred.
// Reads the application's control service and viewer unless a host passes others.
ColumnLayout {
    id: root
    property QtObject presentationService: Presentation
    property QtObject viewerService: Viewer
    property MacMainViewReadyState readyState: MacMainViewReadyState {
        presentationService: root.presentationService
        viewer: root.viewerService
    }
    Component.onCompleted: readyState.showsPreview = true
    readonly property color previewColor: Theme.dark ? "#1f1f1f" : "#f9fafb"
    spacing: 12
    implicitWidth: 640
    // A deck runs left to right whatever the language, like a media timeline: the slide, its
    // rail and the strip keep that order in a mirrored window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // At most this tall, so that the rail, the strip and what follows stay in the window.
    property real frameHeightLimit: Infinity
    readonly property real heightBesideFrame: spacing * 2 + rail.implicitHeight + strip.Layout.preferredHeight
    readonly property real frameHeight: Math.max(0, Math.min(width * 9 / 16, frameHeightLimit))

    // The 16:9 frame fitted into the width offered and the height allowed.
    Rectangle {
        objectName: "readyPreview"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: root.frameHeight * 16 / 9
        Layout.preferredHeight: root.frameHeight
        radius: 8
        color: root.previewColor
        SlideImageItem {
            objectName: "readyPreviewImage"
            anchors.fill: parent
            anchors.margins: 4
            visible: root.readyState.hasPreviewImage
            image: root.readyState.previewImage
        }
        MacSlidePreviewSkeleton {
            objectName: "readyPreviewSkeleton"
            anchors.fill: parent
            anchors.margins: 4
            visible: !root.readyState.hasPreviewImage
        }
    }

    ProgressRail {
        id: rail
        objectName: "readyRail"
        Layout.fillWidth: true
        current: root.readyState.currentSlide
        total: root.readyState.totalSlides
        selectable: true
        onSlideSelected: (number) => root.readyState.goToSlide(number)
    }

    ListView {
        id: strip
        objectName: "readyThumbnailStrip"
        // A list to the accessibility tree: cells scrolled out of its view are there to scroll to.
        Accessible.role: Accessible.List
        Layout.fillWidth: true
        Layout.preferredHeight: 64
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: 4
        rightMargin: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Only the cells scrolled into view exist and ask for images; cells scrolled out are
        // used again for the ones scrolled in.
        cacheBuffer: 0
        reuseItems: true
        model: NavigatorThumbnailStripModel {
            id: stripModel
            presentationService: root.presentationService
            viewer: root.viewerService
            onCurrentIndexChanged: strip.centre(currentIndex)
        }
        delegate: ThumbnailCell {
            required property var model
            y: (ListView.view.height - height) / 2
            number: model.number
            isSelected: model.isSelected
            source: model.imageSource
            thumbnailSize: Qt.size(60, 45)
            onTapped: root.readyState.goToSlide(number)
        }
        // Scrolls, animated, so that the cell of `index` sits in the middle (within bounds).
        // The cells are all one width, so the place is worked out rather than laid out.
        readonly property real cellStride: 60 + spacing
        function centre(index) {
            if (width <= 0 || count === 0) return
            const cellX = originX + index * cellStride
            const lowest = originX - leftMargin
            const highest = Math.max(lowest, originX + contentWidth + rightMargin - width)
            centring.from = contentX
            centring.to = Math.min(highest, Math.max(lowest, cellX + 30 - width / 2))
            centring.restart()
        }
        NumberAnimation { id: centring; target: strip; property: "contentX"; duration: 200; easing.type: Easing.OutQuad }
        // A mouse's wheel turns vertically; here it moves the strip, a cell a notch.
        WheelHandler {
            target: null
            onWheel: (event) => {
                const turn = event.angleDelta.x !== 0 ? event.angleDelta.x : event.angleDelta.y
                centring.stop()
                const lowest = strip.originX - strip.leftMargin
                const highest = Math.max(lowest, strip.originX + strip.contentWidth + strip.rightMargin - strip.width)
                strip.contentX = Math.max(lowest, Math.min(highest, strip.contentX - turn / 120 * strip.cellStride))
            }
        }
    }
}
