// Isolated world, before the page-control script: the one way out of the page to the
// application. Only this world holds the message channel, so a page script can never post
// a platform report; what the page's relay hands over through the DOM event is posted as a
// deck message ("tamveloTVL") and nothing else.
(function () {
    if (window.__tamveloPost) return;
    var host = null;
    var waiting = [];
    function deliver(name, body) {
        host.post(name, JSON.stringify(body === undefined ? null : body), location.href);
    }
    window.__tamveloPost = function (name, body) {
        if (host) deliver(name, body);
        else waiting.push([name, body]);
    };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        host = channel.objects.tamvelo;
        var queued = waiting;
        waiting = [];
        for (var i = 0; i < queued.length; i++) deliver(queued[i][0], queued[i][1]);
    });
    window.addEventListener('tamvelo:tvl', function (event) {
        if (typeof event.detail !== 'string') return;
        var body;
        try { body = JSON.parse(event.detail); } catch (e) { return; }
        window.__tamveloPost('tamveloTVL', body);
    });
})();
