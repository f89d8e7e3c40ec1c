import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Tamvelo

// The page of one presentation: its format, name (editable in place), where it opens, its
// share, rehearsal and analytics, its slides as thumbnails, its links (added and removed here)
// and the speeches linked to it (a new one, an existing one linked, unlinked or made primary).
// It shows the library's selected presentation; the open, rehearsal and analytics requests go
// to the page's owner. The slides scroll with the page and their thumbnails load as they come
// into view, decoded off the GUI thread at the size drawn.
FocusScope {
    id: root
    objectName: "presentationDetailView"
    property var viewModel
    signal openRequested(string presentationId, string route)
    signal openURLRequested(string url)
    signal rehearsalRequested(string presentationId, string name, int slideCount)
    signal analyticsRequested(string presentationId, string name, int slideCount)

    readonly property var detail: viewModel ? viewModel.detail : null
    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"

    PresentationDetailPage { id: pageModel; viewModel: root.viewModel }
    // Another deck's page starts at its top, not where the last one was scrolled to: also once
    // its slides come in (from the cache, then the backend), until the user scrolls it.
    readonly property string shownDeck: pageModel.presentationId
    property bool keepsTop: false
    onShownDeckChanged: {
        keepsTop = true
        slides.positionViewAtBeginning()
    }

    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        GridView {
            id: slides
            objectName: "detailSlides"
            // A scroller in the accessibility tree, so what it scrolls out of view is known there.
            Accessible.role: Accessible.List
            Accessible.name: root.detail ? pageModel.name : ""
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            visible: pageModel.hasPresentation
            readonly property real columns: Math.max(1, Math.floor((width - 40) / 180))
            cellWidth: Math.floor((width - 40) / columns)
            cellHeight: cellWidth * 9 / 16 + 30
            leftMargin: 20; rightMargin: 20
            reuseItems: true
            ReusedViewModel {
                view: slides
                model: pageModel.hasPresentation && root.detail ? root.detail.selectedPresentationSlides : null
            }
            cacheBuffer: cellHeight * 2
            ScrollBar.vertical: ScrollBar {}
            // The view moves its footer up only once it comes near: until then it would stay (for
            // assistive tools too) where longer rows of slides once ended. After the view's own
            // pass, it goes where the slides end.
            function placeFooter() {
                if (footerItem) footerItem.y = originY + contentHeight - footerItem.height
            }
            onContentHeightChanged: Qt.callLater(placeFooter)
            onMovementStarted: root.keepsTop = false
            Connections {
                target: root.keepsTop && root.detail ? root.detail.selectedPresentationSlides : null
                function onRowsInserted() { Qt.callLater(slides.positionViewAtBeginning) }
            }
            onOriginYChanged: Qt.callLater(placeFooter)

            header: Column {
                width: slides.width - 40
                spacing: 16
                topPadding: 20
                bottomPadding: 12
                PresentationDetailHeader {
                    width: parent.width
                    page: pageModel
                    onOpenRequested: function (route) { root.openRequested(pageModel.presentationId, route) }
                    onRehearsalRequested: root.rehearsalRequested(pageModel.presentationId, pageModel.name, pageModel.slideCount)
                    onAnalyticsRequested: root.analyticsRequested(pageModel.presentationId, pageModel.name, pageModel.slideCount)
                }
                Text {
                    objectName: "detailSlidesHeading"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft  // the leading side, whatever the heading's script
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: root.tr("presentation.stats.slides")
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.colors.textPrimary
                }
                Text {
                    visible: slides.count === 0
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: root.tr("library.noSlides")
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: root.muted
                }
            }

            delegate: Item {
                id: cell
                required property var model
                required property int index
                // A cell whose slide went (another deck's page now) may linger, culled, until the
                // view lets it go: hidden, it also leaves the accessibility tree.
                visible: index >= 0
                width: slides.cellWidth
                height: slides.cellHeight
                readonly property string label: Localization.currentLocale, Localization.digits(Localization.format("library.slide.label", [cell.model.slideNumber]))
                Accessible.role: Accessible.Graphic
                Accessible.name: label
                Rectangle {
                    id: frame
                    x: 6; y: 6
                    width: parent.width - 12
                    height: width * 9 / 16
                    radius: 8
                    color: Theme.colors.surfaceMuted
                    border.width: 0.5
                    border.color: Theme.colors.borderSubtle
                    clip: true
                    Image {
                        anchors.fill: parent
                        anchors.margins: 1
                        asynchronous: true
                        cache: false
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                        source: width > 0 ? "image://slidethumbnail/" + pageModel.presentationId + "/" + cell.model.slideNumber
                                            + "?r=" + (root.detail ? root.detail.thumbnailRevision : 0) : ""
                    }
                }
                Text {
                    objectName: "detailSlideNumber"
                    anchors.top: frame.bottom
                    anchors.topMargin: 4
                    anchors.horizontalCenter: frame.horizontalCenter
                    text: Localization.currentLocale, Localization.digits(String(cell.model.slideNumber))
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: root.muted
                }
            }

            footer: PresentationDetailLinks {
                width: slides.width - 40
                page: pageModel
                viewModel: root.viewModel
                onOpenURLRequested: function (url) { root.openURLRequested(url) }
            }
        }
    }
}
