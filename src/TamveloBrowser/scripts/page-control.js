// Isolated world: finds the deck's platform, reports platform, slide and icon, and moves
// slides for the application with the deck's own API or simulated keys.
(function () {
    if (window.TamveloBridge) return;
    function post(body) { window.__tamveloPost('tamveloBridge', body); }
    function has(selector) { return document.querySelector(selector) !== null; }
    function reveal() { return typeof window.Reveal !== 'undefined' ? window.Reveal : null; }
    var hosts = [
        ['canva', ['canva.com']], ['prezi', ['prezi.com']], ['gamma', ['gamma.app']],
        ['pitch', ['pitch.com']], ['beautiful-ai', ['beautiful.ai']], ['visme', ['visme.co']],
        ['slidebean', ['slidebean.com']], ['powtoon', ['powtoon.com']],
        ['mentimeter', ['mentimeter.com', 'menti.com']], ['slides-com', ['slides.com']]
    ];
    var bridge = {
        detectPlatform: function () {
            var host = location.hostname, path = location.pathname;
            if (host.indexOf('docs.google.com') !== -1 && path.indexOf('/presentation') !== -1) return 'google-slides';
            for (var i = 0; i < hosts.length; i++)
                for (var j = 0; j < hosts[i][1].length; j++)
                    if (host.indexOf(hosts[i][1][j]) !== -1) return hosts[i][0];
            if (has('.reveal')) return 'reveal-js';
            if (has('[class*="slide"]') || has('[data-slide]')) return 'generic-slides';
            return 'unknown';
        },
        simulateKey: function (key, keyCode, options) {
            var settings = { key: key, keyCode: keyCode, code: key, which: keyCode, bubbles: true, cancelable: true };
            options = options || {};
            for (var name in options) settings[name] = options[name];
            // One press reaches the first target that exists; the events bubble from there, so
            // a deck listening on the document sees the key once, not once per target.
            var targets = [document.activeElement, document.body, document.documentElement, document];
            for (var i = 0; i < targets.length; i++) {
                if (!targets[i]) continue;
                targets[i].dispatchEvent(new KeyboardEvent('keydown', settings));
                targets[i].dispatchEvent(new KeyboardEvent('keyup', settings));
                return;
            }
        },
        nextSlide: function () {
            var platform = bridge.detectPlatform();
            if (platform === 'reveal-js' && reveal()) { reveal().next(); return true; }
            bridge.simulateKey('ArrowRight', 39);
            if (platform === 'prezi') setTimeout(function () { bridge.simulateKey(' ', 32); }, 50);
            return true;
        },
        previousSlide: function () {
            if (bridge.detectPlatform() === 'reveal-js' && reveal()) { reveal().prev(); return true; }
            bridge.simulateKey('ArrowLeft', 37);
            return true;
        },
        startPresentation: function () {
            var platform = bridge.detectPlatform(), i, found;
            if (platform === 'google-slides') {
                var selectors = ['[aria-label="Start presentation"]', '[data-tooltip*="Present"]',
                                 '[aria-label="Start slideshow"]', '#punch-start-presentation-left'];
                for (i = 0; i < selectors.length; i++) {
                    found = document.querySelector(selectors[i]);
                    if (found) { found.click(); return true; }
                }
                bridge.simulateKey('F5', 116, { ctrlKey: true });
                return false;
            }
            if (platform === 'canva') {
                found = document.querySelector('[aria-label="Present"]') ||
                        document.querySelector('button[data-testid="present-button"]');
                if (found) { found.click(); return true; }
                return false;
            }
            if (platform === 'reveal-js' && reveal()) {
                if (reveal().isOverview && reveal().isOverview()) reveal().toggleOverview();
                return true;
            }
            return false;
        },
        exitPresentation: function () { bridge.simulateKey('Escape', 27); return true; },
        getSlideInfo: function () {
            var platform = bridge.detectPlatform(), current = null, total = null;
            if (platform === 'reveal-js' && reveal()) {
                current = reveal().getIndices().h + 1;
                total = reveal().getTotalSlides();
            } else if (platform === 'google-slides') {
                var thumbs = document.querySelectorAll('.punch-filmstrip-thumbnail');
                if (thumbs.length > 0) {
                    total = thumbs.length;
                    for (var i = 0; i < thumbs.length; i++)
                        if (thumbs[i].classList.contains('punch-filmstrip-thumbnail-selected')) current = i + 1;
                }
            }
            return { current: current, total: total, platform: platform };
        },
        getFaviconURL: function () {
            var selectors = ['link[rel="icon"][sizes="32x32"]', 'link[rel="icon"][sizes="16x16"]',
                             'link[rel="icon"][type="image/png"]', 'link[rel="icon"][type="image/svg+xml"]',
                             'link[rel="shortcut icon"]', 'link[rel="icon"]', 'link[rel="apple-touch-icon"]'];
            for (var i = 0; i < selectors.length; i++) {
                var link = document.querySelector(selectors[i]);
                if (link && link.href) return link.href;
            }
            return location.origin + '/favicon.ico';
        },
        notifyPlatform: function () {
            var info = bridge.getSlideInfo();
            post({ action: 'platformDetected', platform: bridge.detectPlatform(), currentSlide: info.current,
                   totalSlides: info.total, faviconURL: bridge.getFaviconURL() });
        },
        init: function () {
            bridge.notifyPlatform();
            var lastURL = location.href;
            new MutationObserver(function () {
                if (location.href === lastURL) return;
                lastURL = location.href;
                setTimeout(bridge.notifyPlatform, 500);
            }).observe(document.body, { childList: true, subtree: true });
            setInterval(function () {
                if (location.href === lastURL) return;
                lastURL = location.href;
                bridge.notifyPlatform();
            }, 2000);
        }
    };
    window.TamveloBridge = bridge;
    if (document.readyState === 'complete') bridge.init();
    else window.addEventListener('load', bridge.init);
    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', function () { setTimeout(bridge.init, 100); });
})();
