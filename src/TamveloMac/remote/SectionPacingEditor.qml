import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The presenter's pacing sections: each a title, a slide range and a target in whole minutes.
// The list lives in the remote-control coordinator; every edit replaces it at once, and the
// remotes are paced by it. A section whose range is not valid has a red border.
ColumnLayout {
    id: editor
    objectName: "sectionPacingEditor"
    required property RemoteControlPairingModel model
    spacing: 10

    component NumberField: TamveloTextField {
        property int shown: 0
        signal committed(int value)
        implicitWidth: 48
        horizontalAlignment: Text.AlignHCenter
        validator: IntValidator {}
        text: String(shown)
        // The stored value may differ from what was typed (raised to its minimum): show it.
        onEditingFinished: {
            const value = parseInt(text)
            if (!isNaN(value)) committed(value)
            text = Qt.binding(function () { return String(shown) })
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Layout.fillWidth: true
            text: Localization.currentLocale, Localization.text("remoteControl.pacing.title")
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Rectangle {
            objectName: "addPacingSectionButton"
            implicitWidth: 22; implicitHeight: 22; radius: 11
            color: "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: Localization.currentLocale, Localization.text("remoteControl.pacing.addSection")
            Accessible.onPressAction: editor.model.addSection()
            TamveloToolTip { visible: addMouse.containsMouse; text: parent.Accessible.name }
            SymbolImage { anchors.centerIn: parent; name: "plus.circle.fill"; size: 18; color: Theme.brandAdaptive }
            MouseArea { id: addMouse; anchors.fill: parent; hoverEnabled: true; onClicked: editor.model.addSection() }
        }
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: Localization.currentLocale, Localization.text("remoteControl.pacing.explanation")
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.colors.textSecondary
    }

    // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
    // Column, never straight in a layout.
    Column {
        id: pacingCards
        visible: pacingCardsRepeater.count > 0
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            id: pacingCardsRepeater
            // By id: an edit changes the row's values, never the row itself.
            model: editor.model.sectionIds
            Rectangle {
                id: card
                required property string modelData
                readonly property var section: (editor.model.sections, editor.model.sectionRow(modelData))
                objectName: "pacingSection"
                width: pacingCards.width
                implicitHeight: cardColumn.implicitHeight + 20
                radius: 10
                color: Theme.dark ? Qt.rgba(0.122, 0.122, 0.122, 0.45) : Qt.rgba(0.976, 0.98, 0.984, 0.6)
                border.width: card.section.isValid !== false ? 0.5 : 1.0
                border.color: card.section.isValid !== false ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)) : Qt.rgba(1, 0, 0, 0.6)
                Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }

                ColumnLayout {
                    id: cardColumn
                    x: 12; y: 10
                    width: parent.width - 24
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TamveloTextField {
                            objectName: "pacingSectionTitle"
                            Layout.fillWidth: true
                            placeholderText: Localization.currentLocale, Localization.text("remoteControl.pacing.sectionTitlePlaceholder")
                            Accessible.name: placeholderText
                            text: card.section.title || ""
                            onTextEdited: editor.model.setSectionTitle(card.modelData, text)
                        }
                        Rectangle {
                            implicitWidth: 28; implicitHeight: 28; radius: 6
                            color: deleteMouse.containsMouse ? Theme.colors.hoverFill : "transparent"
                            Accessible.role: Accessible.Button
                            Accessible.name: Localization.currentLocale, Localization.text("remoteControl.pacing.delete")
                            Accessible.onPressAction: editor.model.deleteSection(card.modelData)
                            TamveloToolTip { visible: deleteMouse.containsMouse; text: parent.Accessible.name }
                            SymbolImage { anchors.centerIn: parent; name: "trash"; size: 13; color: Theme.colors.textSecondary }
                            MouseArea { id: deleteMouse; anchors.fill: parent; hoverEnabled: true; onClicked: editor.model.deleteSection(card.modelData) }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        RowLayout {
                            spacing: 6
                            Text {
                                id: rangeLabel
                                text: Localization.currentLocale, Localization.text("remoteControl.pacing.slideRangeLabel")
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: Theme.colors.textSecondary
                            }
                            NumberField {
                                objectName: "pacingSectionStart"
                                Accessible.name: rangeLabel.text
                                shown: card.section.slideStart || 0
                                onCommitted: function (value) { editor.model.setSectionStart(card.modelData, value) }
                            }
                            Text { text: "\u2013"; color: Theme.colors.textSecondary }
                            NumberField {
                                objectName: "pacingSectionEnd"
                                Accessible.name: rangeLabel.text
                                shown: card.section.slideEnd || 0
                                onCommitted: function (value) { editor.model.setSectionEnd(card.modelData, value) }
                            }
                        }
                        RowLayout {
                            spacing: 6
                            Text {
                                id: minutesLabel
                                text: Localization.currentLocale, Localization.text("remoteControl.pacing.targetMinutesLabel")
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: Theme.colors.textSecondary
                            }
                            NumberField {
                                objectName: "pacingSectionMinutes"
                                implicitWidth: 56
                                Accessible.name: minutesLabel.text
                                shown: card.section.minutes || 0
                                onCommitted: function (value) { editor.model.setSectionMinutes(card.modelData, value) }
                            }
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
        }
    }
}
