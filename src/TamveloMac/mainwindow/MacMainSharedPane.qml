import QtQuick
import Tamvelo

// The shared-with-me section: the sharing hub over the window's sharing service.
MacSharingHubView {
    objectName: "sharedPane"
    sharingService: typeof Sharing === "undefined" ? null : Sharing
}
