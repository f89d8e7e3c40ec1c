// Page world: waits for a deck that speaks TVL, relays every message it sends and then
// announces it. It reaches the application only through the isolated world's DOM event.
(function () {
    if (window.__tamveloTVLShim) return;
    window.__tamveloTVLShim = true;
    function post(body) {
        window.dispatchEvent(new CustomEvent('tamvelo:tvl', { detail: JSON.stringify(body) }));
    }
    function relay(message) {
        var m = typeof message === 'string' ? JSON.parse(message) : message;
        post({ action: 'tvlMessage', jsonrpc: m.jsonrpc, id: m.id, method: m.method,
               params: m.params, result: m.result, error: m.error });
    }
    var timer = null;
    function check() {
        if (!(window.Tamvelo && typeof window.Tamvelo.onSend === 'function')) return false;
        if (timer !== null) clearInterval(timer);
        window.Tamvelo.onSend(relay);
        post({ action: 'tvlReady', version: window.__tvl_version });
        return true;
    }
    // A deck that is already there is relayed at once, before the application asks it anything.
    if (check()) return;
    timer = setInterval(check, 200);
    setTimeout(function () { clearInterval(timer); }, 10000);
})();
