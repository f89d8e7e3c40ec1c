import QtQuick
import QtQuick.Controls
import Tamvelo

// The circular avatar: a picked picture while it is processed, else the stored picture, else
// the initials badge (also while the stored picture loads or when it fails, unless
// `failedSymbol` is set); a dimmed circle with a spinner during an upload.
Item {
    id: avatar
    property string displayName
    property url avatarURL
    property url previewSource
    property bool isUploading: false
    // The settings page shows this symbol instead of the badge when the picture fails.
    property string failedSymbol: ""
    // The colour behind the avatar: the corners outside the circle are painted in it.
    property color cornerColor: Theme.colors.background
    readonly property color hairline: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    implicitWidth: 88
    implicitHeight: 88

    readonly property bool showsPreview: previewSource.toString().length > 0 && preview.status === Image.Ready
    readonly property bool showsStored: !showsPreview && avatarURL.toString().length > 0 && stored.status === Image.Ready
    readonly property bool storedFailed: avatarURL.toString().length > 0 && stored.status === Image.Error

    Rectangle {
        id: badge
        anchors.fill: parent
        radius: width / 2
        visible: !avatar.showsPreview && !avatar.showsStored && !(avatar.storedFailed && avatar.failedSymbol.length > 0)
        color: Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.2)
        Text {
            objectName: "avatarInitials"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.centerIn: parent
            text: AvatarText.initialsOf(avatar.displayName)
            textFormat: Text.PlainText
            font.pixelSize: Math.max(12, avatar.width * 0.3)
            font.weight: Font.DemiBold
            color: Theme.dark ? "#60a5fa" : "#2563eb"
        }
    }
    SymbolImage {
        anchors.centerIn: parent
        visible: avatar.storedFailed && avatar.failedSymbol.length > 0 && !avatar.showsPreview
        name: avatar.failedSymbol
        size: avatar.width * 0.8
        color: Theme.dark ? "#9ca3af" : "#6b7280"
    }
    Item {
        anchors.fill: parent
        Image {
            id: stored
            anchors.fill: parent
            source: avatar.avatarURL
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            visible: avatar.showsStored
            sourceSize: Qt.size(avatar.width * 2, avatar.height * 2)
        }
        Image {
            id: preview
            anchors.fill: parent
            source: avatar.previewSource
            fillMode: Image.PreserveAspectCrop
            visible: avatar.showsPreview
            sourceSize: Qt.size(avatar.width * 2, avatar.height * 2)
        }
    }
    // Rounds the pictures off: everything outside the circle in the colour behind.
    Canvas {
        id: corners
        anchors.fill: parent
        visible: avatar.showsPreview || avatar.showsStored
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = avatar.cornerColor
            ctx.beginPath()
            ctx.rect(0, 0, width, height)
            ctx.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI, true)
            ctx.fill()
        }
        onWidthChanged: requestPaint()
        Connections {
            target: avatar
            function onCornerColorChanged() { corners.requestPaint() }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: avatar.hairline
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: avatar.isUploading
        color: Qt.rgba(0, 0, 0, 0.32)
        BusyIndicator {
            anchors.centerIn: parent
            width: 24; height: 24
            running: avatar.isUploading
        }
    }
}
