import QtQuick

// Hands a list or grid that reuses its delegates its model, and lets go of the delegates it kept
// for reuse whenever the model is another one. The view keeps that pool across a change of model,
// and a delegate taken from it went on showing the last model's record: a deck's row in the
// speeches' list, blank slides of the last deck numbered backwards on a deck's page. Turning
// reuse off empties the pool at once; a change within one model still reuses delegates.
QtObject {
    required property Item view
    property var model
    onModelChanged: hand()
    Component.onCompleted: hand()

    function hand() {
        if (view.model === model) return
        view.reuseItems = false
        view.model = model
        view.reuseItems = true
    }
}
