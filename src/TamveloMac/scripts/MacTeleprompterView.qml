import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The teleprompter: the script's text, large, scrolling smoothly upwards at the adjustable speed
// of the user's teleprompter settings, in their font size and colours, mirrored when they ask
// for it, with the line being read (a third of the way down) highlighted and a countdown before
// scrolling starts when the settings ask for them. Space plays and pauses, Up and Down change
// the speed, Escape closes it.
Rectangle {
    id: view
    objectName: "teleprompterView"
    property string scriptName
    property string scriptContent
    signal done()
    // The first frame with the text drawn (for the benchmark).
    signal firstFrameShown()

    color: prompter.backgroundColor
    radius: 12
    clip: true
    focus: true

    MacTeleprompterState { id: prompter }
    readonly property alias prompter: prompter
    readonly property alias scroller: lines
    Component.onCompleted: prompter.open()

    Shortcut { sequence: "Space"; onActivated: prompter.togglePlaying() }
    Shortcut { sequence: "Up"; onActivated: prompter.faster() }
    Shortcut { sequence: "Down"; onActivated: prompter.slower() }
    Shortcut { sequence: "Escape"; onActivated: view.done() }

    // The reading line: where the text starts, and where the line being read passes.
    readonly property real readingLineY: lines.height / 3
    // The header that puts the text's start at the reading line grows with the height (which is
    // 0 when the view is made); the list keeps its offset as the header grows, so the text would
    // start above the line. Moving the text with the line keeps the line being read on it.
    property real placedReadingLineY: 0
    onReadingLineYChanged: {
        lines.contentY -= readingLineY - placedReadingLineY
        placedReadingLineY = readingLineY
    }
    Rectangle {
        objectName: "currentLineHighlight"
        visible: prompter.highlightCurrentLine
        x: 0
        width: parent.width
        y: view.readingLineY
        height: prompter.fontSize * prompter.lineSpacing
        color: Qt.rgba(prompter.highlightColor.r, prompter.highlightColor.g, prompter.highlightColor.b, 0.18)
        Rectangle {
            width: 4
            height: parent.height
            color: prompter.highlightColor
        }
    }

    // One paragraph a row, so only what is on screen is laid out.
    ListView {
        id: lines
        objectName: "teleprompterText"
        anchors.fill: parent
        anchors.leftMargin: prompter.marginSize
        anchors.rightMargin: prompter.marginSize
        interactive: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: height
        model: view.scriptContent.split(/\r\n|[\n\r\u2028\u2029\u0085]/)
        header: Item { width: 1; height: view.readingLineY }
        footer: Item { width: 1; height: lines.height / 2 }
        delegate: Text {
            required property string modelData
            width: lines.width
            text: modelData === "" ? " " : modelData
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: prompter.fontSize
            font.family: prompter.fontFamily
            lineHeight: prompter.lineSpacing
            color: prompter.textColor
        }
        Accessible.role: Accessible.StaticText
        Accessible.name: view.scriptName
        transform: Scale {
            origin.x: lines.width / 2
            origin.y: lines.height / 2
            xScale: prompter.mirrorHorizontal ? -1 : 1
            yScale: prompter.mirrorVertical ? -1 : 1
        }
    }

    // Moves the text by the speed times the time since the last frame, so it glides at the
    // same pace whatever the frame rate; it stops at the end.
    FrameAnimation {
        objectName: "scrollAnimation"
        running: prompter.isPlaying && view.visible
        onTriggered: {
            const end = Math.max(lines.originY, lines.contentHeight + lines.originY - lines.height)
            const next = lines.contentY + prompter.pixelsPerSecond * frameTime
            if (next >= end) {
                lines.contentY = end
                prompter.isPlaying = false
            } else {
                lines.contentY = next
            }
        }
    }

    Text {
        objectName: "countdownText"
        visible: prompter.countdownRemaining > 0
        anchors.centerIn: parent
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: prompter.countdownRemaining
        textFormat: Text.PlainText
        font.pixelSize: 160
        font.weight: Font.Bold
        color: prompter.textColor
        style: Text.Outline
        styleColor: prompter.backgroundColor
    }

    Rectangle {
        objectName: "teleprompterControls"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        width: controls.implicitWidth + 24
        height: controls.implicitHeight + 16
        radius: height / 2
        color: Qt.rgba(0.1, 0.1, 0.1, 0.85)
        RowLayout {
            id: controls
            anchors.centerIn: parent
            spacing: 6
            TamveloButton {
                objectName: "playButton"
                variant: 0
                readonly property bool running: prompter.isPlaying || prompter.countdownRemaining > 0
                icon: running ? "pause.fill" : "play.fill"
                title: Localization.currentLocale, Localization.text(running ? "presenter.quick.pause" : "teleprompter.start.button")
                onClicked: prompter.togglePlaying()
            }
            IconButton {
                objectName: "slowerButton"
                icon: "minus"
                color: "white"
                Accessible.name: Localization.currentLocale, Localization.text("teleprompter.speed.slower")
                onClicked: prompter.slower()
            }
            Text {
                objectName: "speedText"
                Accessible.role: Accessible.StaticText
                Accessible.name: (Localization.currentLocale, Localization.text("teleprompter.speedLabel")) + " " + text
                text: prompter.speedText
                color: "white"
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            IconButton {
                objectName: "fasterButton"
                icon: "plus"
                color: "white"
                Accessible.name: Localization.currentLocale, Localization.text("teleprompter.speed.faster")
                onClicked: prompter.faster()
            }
            IconButton {
                objectName: "smallerTextButton"
                icon: "textformat.size"
                color: "#a1a1aa"
                Accessible.name: Localization.currentLocale, Localization.text("teleprompter.fontSize.smaller")
                onClicked: prompter.smallerText()
            }
            IconButton {
                objectName: "largerTextButton"
                icon: "textformat.size"
                color: "white"
                Accessible.name: Localization.currentLocale, Localization.text("teleprompter.fontSize.larger")
                onClicked: prompter.largerText()
            }
            IconButton {
                objectName: "mirrorButton"
                isActive: prompter.mirrorHorizontal
                Accessible.checkable: true
                Accessible.checked: prompter.mirrorHorizontal
                icon: "arrow.left.and.right"
                color: "white"
                Accessible.name: Localization.currentLocale, Localization.text("teleprompter.mirrorText")
                onClicked: prompter.toggleMirror()
            }
            IconButton {
                objectName: "closeButton"
                icon: "xmark"
                color: "white"
                Accessible.name: Localization.currentLocale, Localization.text("common.button.close")
                onClicked: view.done()
            }
        }
    }
}
