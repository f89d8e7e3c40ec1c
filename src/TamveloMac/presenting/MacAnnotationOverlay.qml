import QtQuick
import Tamvelo

// Drawing on the current slide: the drawing area fills the overlay and a tool bar floats at the
// bottom centre with tools, colours, widths, undo, clear and close. The overlay owns its canvas:
// removing the overlay drops every stroke and the settings. Close only sets `isActive` false;
// removing the overlay is the host's business.
Item {
    id: root
    property bool isActive: true
    readonly property alias canvas: canvas

    MacAnnotationCanvas { id: canvas }

    MacAnnotationDrawingArea {
        objectName: "drawingArea"
        anchors.fill: parent
        canvas: canvas
    }

    Rectangle {
        id: toolBar
        objectName: "annotationToolBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: row.implicitWidth + 40
        height: row.implicitHeight + 24
        radius: height / 2
        // On a slide narrower than the bar, the bar shrinks to fit rather than losing controls.
        scale: Math.min(1, (root.width - 16) / width)
        transformOrigin: Item.Bottom
        color: Theme.dark ? Qt.rgba(0.12, 0.12, 0.12, 0.85) : Qt.rgba(0.98, 0.98, 0.98, 0.85)
        border.width: 1
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)

        // The bar takes its own clicks; drags starting on it never draw.
        MouseArea { anchors.fill: parent }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 12

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: AnnotationToolBar.tools
                    delegate: AnnotationToolButton {
                        required property var modelData
                        objectName: modelData.identifier
                        icon: modelData.icon
                        isSelected: canvas.selectedTool === modelData.raw
                        accessLabel: modelData.label
                        accessIdentifier: modelData.identifier
                        onClicked: canvas.selectedTool = modelData.raw
                    }
                }
            }
            Rectangle { width: 1; height: 24; anchors.verticalCenter: parent.verticalCenter; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1) }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Repeater {
                    model: AnnotationToolBar.colors
                    delegate: Item {
                        required property var modelData
                        readonly property bool chosen: Qt.colorEqual(canvas.selectedColor, modelData.color)
                        objectName: "macAnnotation.color"
                        width: 16
                        height: 16
                        Accessible.role: Accessible.Button
                        Accessible.name: Localization.currentLocale, AnnotationToolBar.colorLabel(modelData.name)
                        Accessible.description: "macAnnotation.color"
                        Accessible.selected: chosen
                        Accessible.onPressAction: canvas.selectedColor = modelData.color
                        // The glow of the chosen colour.
                        Rectangle {
                            anchors.centerIn: parent
                            width: 22; height: 22; radius: 11
                            visible: parent.chosen
                            color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.5)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: modelData.color
                            border.width: parent.chosen ? 2 : 0
                            border.color: "white"
                        }
                        MouseArea { anchors.fill: parent; onClicked: canvas.selectedColor = modelData.color }
                    }
                }
            }
            Rectangle { width: 1; height: 24; anchors.verticalCenter: parent.verticalCenter; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1) }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: AnnotationToolBar.widths
                    delegate: Rectangle {
                        required property var modelData
                        objectName: AnnotationToolBar.widthIdentifier(modelData)
                        anchors.verticalCenter: parent.verticalCenter
                        width: AnnotationToolBar.widthSwatchDiameter(modelData)
                        height: width
                        radius: width / 2
                        color: canvas.strokeWidth === modelData ? "white" : Qt.rgba(1, 1, 1, 0.4)
                        Accessible.role: Accessible.Button
                        Accessible.name: Localization.currentLocale, AnnotationToolBar.widthLabel(modelData)
                        Accessible.description: objectName
                        Accessible.onPressAction: canvas.strokeWidth = modelData
                        MouseArea { anchors.fill: parent; onClicked: canvas.strokeWidth = modelData }
                    }
                }
            }
            Rectangle { width: 1; height: 24; anchors.verticalCenter: parent.verticalCenter; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1) }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                AnnotationToolButton {
                    objectName: "macAnnotation.undo"
                    icon: "arrow.uturn.backward"
                    isDisabled: canvas.strokeCount === 0
                    accessLabel: Localization.currentLocale, AnnotationToolBar.actionLabel("undo")
                    accessIdentifier: "macAnnotation.undo"
                    onClicked: canvas.undo()
                }
                AnnotationToolButton {
                    objectName: "macAnnotation.clear"
                    icon: "trash"
                    isDisabled: canvas.strokeCount === 0
                    accessLabel: Localization.currentLocale, AnnotationToolBar.actionLabel("clear")
                    accessIdentifier: "macAnnotation.clear"
                    onClicked: canvas.clear()
                }
                AnnotationToolButton {
                    objectName: "macAnnotation.close"
                    icon: "xmark"
                    accessLabel: Localization.currentLocale, AnnotationToolBar.actionLabel("close")
                    accessIdentifier: "macAnnotation.close"
                    onClicked: root.isActive = false
                }
            }
        }
    }
}
