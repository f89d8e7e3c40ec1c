// The page of one browser tab. Everything it decides is asked of `host` (the C++ page that
// created it); the page's own alerts, confirms and prompts are answered at once and never
// shown, and camera and microphone are always refused.
import QtQuick
import QtWebEngine
import QtWebChannel

WebEngineView {
    id: view

    property QtObject host

    // Runs `script` in `world` and hands its value to the host under `ticket`.
    function evaluate(ticket, script, world) {
        view.runJavaScript(script, world, function (result) {
            if (view.host) view.host.evaluationFinished(ticket, result)
        })
    }
    function registerReceiver(receiver) {
        channel.registerObject("tamvelo", receiver)
    }
    function capture(ticket) {
        if (!view.grabToImage(function (result) { if (view.host) view.host.captureFinished(ticket, result.image) }))
            view.host.captureFinished(ticket, undefined)
    }

    backgroundColor: "transparent"
    settings.fullScreenSupportEnabled: true
    settings.javascriptEnabled: true
    settings.javascriptCanOpenWindows: true
    // A failed load shows the tab's own error card, never the engine's page behind it.
    settings.errorPageEnabled: false
    webChannelWorld: 1
    webChannel: WebChannel { id: channel }

    onNavigationRequested: function (request) {
        if (!view.host || !view.host.allowNavigation(request.url))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    // No new view is ever made: the host loads an allowed address in this view instead.
    onNewWindowRequested: function (request) {
        if (view.host) view.host.openInSameView(request.requestedUrl)
    }
    onJavaScriptDialogRequested: function (request) {
        request.accepted = true
        request.dialogReject()
    }
    onFileDialogRequested: function (request) {
        request.accepted = true
        if (view.host) view.host.chooseFile(request)
        else request.dialogReject()
    }
    onFeaturePermissionRequested: function (securityOrigin, feature) {
        view.grantFeaturePermission(securityOrigin, feature, false)
    }
    onFullScreenRequested: function (request) {
        request.accept()
        if (view.host) view.host.fullScreenChanged(request.toggleOn)
    }
    onRenderProcessTerminated: function (status, exitCode) {
        if (view.host) view.host.rendererTerminated(status, exitCode)
    }
    onLoadingChanged: function (info) {
        if (view.host) view.host.loadingChanged(info.status, info.url, info.errorCode, info.errorDomain, info.errorString)
    }
}
