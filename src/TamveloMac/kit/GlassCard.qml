import QtQuick

// The surface card with a corner radius of the caller's choice.
SurfaceCard {
    cornerRadius: 14
}
