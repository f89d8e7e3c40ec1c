import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Tamvelo

// The built-in browser: tab strip, toolbar, the active tab's page (with its loading bar, error
// card and screen cover), the web-links page while a tab has no page, and the deck control bar
// while the page holds a deck. Slide keys apply to the screen, never to the address field or
// to what the page itself has focused, and only while the screen holds the window's keys.
// The screen's state comes from its owner, which keeps it between visits: tabs and pages stay.
FocusScope {
    id: screen
    objectName: "browserScreen"
    required property BrowserScreenModel screenModel
    // Off while another view holds the window's keys.
    property bool keysEnabled: true
    property bool isFullscreen: false
    property string urlText: ""
    // An address the owner asks the screen to open; the screen reports it taken through
    // `initialURLHandled`, on which the owner sets its address back to none.
    property string initialURL: ""
    signal initialURLHandled()
    // The library whose web links the empty tab shows and into which pages are saved.
    property var library: Library.viewModel
    readonly property var tabs: screen.screenModel.tabManager
    readonly property var service: tabs ? tabs.activeWebService : null
    // A tab whose address was refused before any page loaded keeps its error in front: the
    // saved links would hide why nothing opened.
    readonly property bool showingLinks: !service || (service.urlText.length === 0 && !service.isLoading
                                                       && service.errorText.length === 0)
    readonly property bool hasDeck: service !== null && service.hasDeckPlatform
    // A page element in full screen (a deck's own present mode) gets the whole screen.
    readonly property bool chromeHidden: isFullscreen || (service !== null && service.isElementFullScreen)

    // The Go action: the address field's text opens in the active tab and the web-links
    // search is cleared.
    function go() {
        if (screen.library) screen.library.webDecks.webLinksSearchQuery = ""
        screen.screenModel.go(screen.urlText)
    }
    function openInitialURL() {
        // On appear the first tab exists before the address is taken.
        if (screen.initialURL.length === 0 || !screen.service) return
        screen.urlText = screen.initialURL
        screen.service.loadURL(screen.initialURL)
        screen.initialURLHandled()
    }
    // Taken after the change has settled: the owner's reset on `initialURLHandled` would
    // otherwise change the address again while its binding is still being updated.
    onInitialURLChanged: Qt.callLater(openInitialURL)
    // The address field doubles as the search field of the web-links page.
    onUrlTextChanged: if (screen.showingLinks && screen.library) screen.library.webDecks.webLinksSearchQuery = screen.urlText
    function toggleFullscreen() {
        screen.isFullscreen = !screen.isFullscreen
        if (screen.isFullscreen) screen.screenModel.startPresentation()
    }

    // The menu commands act on this screen's tabs while its window is in front.
    readonly property bool windowActive: Window.active
    function publishTabs() {
        if (screen.windowActive) FocusedValues.publishTabManager(screen.screenModel.tabManager)
        else FocusedValues.withdrawTabManager(screen.screenModel.tabManager)
    }
    onWindowActiveChanged: publishTabs()
    Component.onCompleted: {
        screen.screenModel.appear()
        toolbar.focusAddress()
        openInitialURL()
        publishTabs()
    }
    Component.onDestruction: {
        if (!screen.screenModel) return
        FocusedValues.withdrawTabManager(screen.screenModel.tabManager)
        screen.screenModel.disappear()
    }
    // A new page (or another tab) puts its address into the field; a page clears the search.
    property string pageAddress: service ? service.urlText : ""
    function followPageAddress() {
        screen.urlText = screen.pageAddress
        if (screen.pageAddress.length > 0 && screen.library) screen.library.webDecks.webLinksSearchQuery = ""
    }
    onPageAddressChanged: followPageAddress()
    onServiceChanged: followPageAddress()

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    // Slide keys reach the screen only when neither the address field nor the page has focus.
    Keys.onPressed: function (event) {
        // What the page hands back unhandled (an input's Escape, say) and what the address
        // field does not take are no slide keys either.
        if (!screen.keysEnabled || !screen.hasDeck || toolbar.addressHasFocus) return
        if (screen.service.webView && screen.service.webView.activeFocus) return
        if (event.key === Qt.Key_Left) screen.screenModel.previousSlide()
        else if (event.key === Qt.Key_Right || event.key === Qt.Key_Space) screen.screenModel.nextSlide()
        else if (event.key === Qt.Key_Escape) {
            if (screen.isFullscreen) screen.isFullscreen = false
            screen.screenModel.exitPresentation()
        } else return
        event.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        BrowserTabBar {
            Layout.fillWidth: true
            visible: !screen.chromeHidden
            tabManager: screen.tabs
            screenModel: screen.screenModel
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.textTertiary; opacity: 0.3; visible: !screen.chromeHidden }
        BrowserToolbar {
            id: toolbar
            Layout.fillWidth: true
            visible: !screen.chromeHidden
            service: screen.service
            text: screen.urlText
            onTextEdited: function (text) { screen.urlText = text }
            onSubmitted: screen.go()
            platforms: screen.screenModel.quickAccessPlatforms
            onQuickAccessSelected: function (url) {
                screen.urlText = url
                screen.go()
            }
            showsSaveButton: screen.screenModel.canSave && screen.service !== null && screen.service.urlText.length > 0
            saveState: screen.screenModel.saveState
            onSaveRequested: screen.screenModel.save()
        }

        Item {
            id: pageArea
            objectName: "browserPageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            WebViewHost {
                anchors.fill: parent
                service: screen.service
            }
            Rectangle {
                visible: screen.service !== null && screen.service.isLoading
                anchors.top: parent.top
                anchors.left: parent.left
                height: 2
                width: parent.width * Math.max(screen.service ? screen.service.estimatedProgress : 0, 0.05)
                color: Theme.brandPrimary
                Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }
            BrowserErrorCard {
                objectName: "browserErrorCard"
                anchors.fill: parent
                visible: screen.service !== null && screen.service.errorText.length > 0
                message: screen.service ? screen.service.errorText : ""
                onRetry: screen.service.reload()
            }
            WebLinksPage {
                anchors.fill: parent
                visible: screen.showingLinks
                library: screen.library
                platforms: screen.screenModel.quickAccessPlatforms
                onOpenAddress: function (address) {
                    screen.urlText = address
                    screen.go()
                }
            }
            Loader {
                anchors.fill: parent
                active: screen.service !== null && screen.service.screenEffect !== "normal"
                sourceComponent: BrowserScreenEffectOverlay {
                    effect: screen.service ? screen.service.screenEffect : "normal"
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.textTertiary; opacity: 0.3; visible: screen.hasDeck && !screen.chromeHidden }
        PresentationControlBar {
            Layout.fillWidth: true
            visible: screen.hasDeck && !screen.chromeHidden
            platformName: screen.service ? screen.service.platformName : ""
            slideText: screen.service ? screen.service.slideText : ""
            onPrevious: screen.screenModel.previousSlide()
            onNext: screen.screenModel.nextSlide()
            onPresent: screen.screenModel.startPresentation()
            onExit: screen.screenModel.exitPresentation()
            onToggleFullscreen: screen.toggleFullscreen()
        }
        BrowserFullscreenOverlay {
            Layout.fillWidth: true
            visible: screen.isFullscreen
            platformName: screen.service ? screen.service.platformName : ""
            slideText: screen.service ? screen.service.slideText : ""
            onPrevious: screen.screenModel.previousSlide()
            onNext: screen.screenModel.nextSlide()
            onExit: screen.toggleFullscreen()
        }
    }
}
