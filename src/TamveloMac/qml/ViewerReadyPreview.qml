import QtQuick
import QtQuick.Layouts
import Tamvelo

// The ready state's large preview of the current slide (the skeleton until its image is in),
// the progress rail and the thumbnail strip, which keeps the current slide's cell centred.
ColumnLayout {
    id: root
    required property MacMainViewReadyState readyState
    required property QtObject presentationService
    required property QtObject viewerService
    readonly property color previewColor: Theme.dark ? "#1f1f1f" : "#f9fafb"
    spacing: 12

    // The 16:9 frame fitted into the width offered.
    Rectangle {
        objectName: "readyPreview"
        Layout.fillWidth: true
        Layout.preferredHeight: width * 9 / 16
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
        Layout.fillWidth: true
        Layout.preferredHeight: 64
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: 4
        rightMargin: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Only the cells scrolled into view (and a few beside them) exist and ask for images.
        cacheBuffer: 0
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
        function centre(index) {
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
    }
}
