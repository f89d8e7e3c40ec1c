import QtQuick
import QtQuick.Layouts
import Tamvelo

// The Keynote and PowerPoint sections: the section toolbar, a divider, and the detection card
// of the section's app.
ColumnLayout {
    objectName: "externalAppPane"
    spacing: 0
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
        spacing: 12
        Item { Layout.fillWidth: true }
        SectionToolbarActions {}
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border; opacity: 0.5 }
    ExternalAppDetectionCard {
        objectName: "externalAppDetectionCard"
        Layout.fillWidth: true
        Layout.fillHeight: true
        softwareName: MainView.externalAppName
        appColor: MainView.externalAppColor
        appIcon: MainView.externalAppIcon
        isDetecting: Presentation.isDetecting
        isConnected: MainView.externalAppConnected
        status: MainView.externalAppStatus
        statusText: Localization.currentLocale, MainView.externalAppStatusText
        onRetry: MainView.retryDetection()
    }
}
