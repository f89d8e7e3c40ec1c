import QtQuick
import QtQuick.Controls
import Tamvelo

// Saves the current page to the library: a bookmark while idle, a shimmering bar while the
// save runs, a checkmark once it succeeded; its tooltip follows. Only the idle button can be
// pressed; the owner runs the save and moves the state.
Item {
    id: button
    objectName: "browserSaveButton"
    property string saveState: "idle"  // "idle", "saving" or "saved"
    signal action()

    readonly property bool isHovered: mouse.containsMouse
    readonly property bool isIdle: saveState === "idle"
    readonly property color foreground: saveState === "saved" ? "white"
        : saveState === "saving" ? (Theme.dark ? "#9ca3af" : "#6b7280")
        : (isHovered ? "white" : Theme.brandPrimary)
    readonly property color background: saveState === "saved" ? "#34c759"
        : saveState === "saving" ? (Theme.dark ? "#1f1f1f" : "#f9fafb")
        : (isHovered ? Theme.brandPrimary : Theme.brandPrimaryTint)
    readonly property string label: Localization.currentLocale, Localization.text("browser.save.toLibrary")
    // The tooltip says what the button does now: save, or that it is saving or has saved.
    readonly property string help: Localization.currentLocale,
        Localization.text(saveState === "saved" ? "library.addByURL.alreadySaved"
                          : saveState === "saving" ? "sync.status.saving" : "browser.save.toLibrary")

    implicitWidth: 30
    implicitHeight: 30
    enabled: isIdle
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (button.isIdle) button.action()
    TamveloToolTip { objectName: "saveButtonToolTip"; visible: button.isHovered; text: button.help }

    Rectangle {
        objectName: "saveButtonBackground"
        anchors.fill: parent
        radius: 6
        color: button.background
        Behavior on color { ColorAnimation { duration: Theme.animations.springQuick } }
    }
    SymbolImage {
        anchors.centerIn: parent
        visible: !button.isIdle ? button.saveState === "saved" : true
        name: button.saveState === "saved" ? "checkmark" : "bookmark"
        size: 13
        color: button.foreground
    }
    Rectangle {
        anchors.centerIn: parent
        visible: button.saveState === "saving"
        width: 14
        height: 10
        radius: 2
        color: Theme.dark ? "#2a2a2a" : "#e5e7eb"
        clip: true
        Shimmer {}
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: if (button.isIdle) button.action()
    }
}
