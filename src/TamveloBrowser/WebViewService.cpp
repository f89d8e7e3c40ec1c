#include "TamveloBrowser/WebViewService.h"

#include "Platform/TaskHandle.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "TamveloBrowser/PageScripts.h"
#include "TamveloBrowser/ScriptEvaluationError.h"
#include "TamveloBrowser/TVLBridgeService.h"
#include "TamveloBrowser/WeakScriptMessageHandler.h"
#include "TamveloBrowser/WebEnginePage.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTimer>

namespace tamvelo {

namespace {
const QString tvlEnabledKey = QStringLiteral("tvlEnabled");
}

const QStringList WebViewService::allowedSchemes{QStringLiteral("http"), QStringLiteral("https"),
                                                 QStringLiteral("about")};
const QStringList WebViewService::allowedKeys{
    QStringLiteral("ArrowLeft"), QStringLiteral("ArrowRight"), QStringLiteral("ArrowUp"), QStringLiteral("ArrowDown"),
    QStringLiteral("Escape"),    QStringLiteral("Enter"),      QStringLiteral("Tab"),     QStringLiteral(" "),
    QStringLiteral("F5"),        QStringLiteral("PageUp"),     QStringLiteral("PageDown"), QStringLiteral("Home"),
    QStringLiteral("End"),       QStringLiteral("b"),          QStringLiteral("w"),       QStringLiteral("."),
    QStringLiteral("p")};

WebViewService::WebViewService(QQmlEngine& engine, QObject* parent)
    : QObject(parent),
      m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("Browser")),
      m_page(std::make_unique<WebEnginePage>(engine)),
      m_messageHandler(std::make_unique<WeakScriptMessageHandler>(this, this)),
      m_messageGate{{QStringLiteral("tamveloBridge"), QStringLiteral("tamveloTVL")}} {
    m_page->addUserScript(QStringLiteral("tamvelo-page-control"), PageScripts::bridgeWorldSource(),
                          WebEnginePage::World::bridge);
    m_page->addUserScript(QStringLiteral("tamvelo-tvl-relay"), PageScripts::pageWorldSource(),
                          WebEnginePage::World::page);
    m_page->registerMessageReceiver(m_messageHandler.get());
    m_page->navigationPolicy = [this](const QUrl& url) { return decideNavigationPolicy(url); };
    m_page->newWindowHandler = [this](const QUrl& url) { openNewWindow(url); };
    m_page->fileChooser = [this](WebEnginePage::FileChoice answer) {
        if (fileChooser) fileChooser(std::move(answer));
        else answer({});
    };
    observeWebView();
    m_logger.info(u"WebViewService initialized");
}

WebViewService::~WebViewService() {
    // The page and its handler go first, so that no late message reaches a half-destroyed service.
    m_page.reset();
    m_messageHandler.reset();
}

QQuickItem* WebViewService::webView() const { return m_page->view(); }

void WebViewService::observeWebView() {
    connect(m_page.get(), &WebEnginePage::navigationStateChanged, this, [this] {
        BrowserNavigationState state = m_navigationState;
        state.canGoBack = m_page->canGoBack();
        state.canGoForward = m_page->canGoForward();
        state.isLoading = m_page->isLoading();
        state.estimatedProgress = m_page->progress();
        const QUrl url = m_page->url();
        state.currentURL = url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
        state.title = m_page->title();
        if (state == m_navigationState) return;
        m_navigationState = state;
        emit changed();
    });
    connect(m_page.get(), &WebEnginePage::loadStarted, this, [this] {
        m_logger.debug(u"Started navigation");
        ++m_documentSerial;
        setError(std::nullopt);
    });
    connect(m_page.get(), &WebEnginePage::loadSucceeded, this, [this] {
        m_logger.debug(u"Finished navigation");
        setFailedURL(std::nullopt);
        const CancellationToken lifetime = m_lifetime.token();
        startTask([this, lifetime](CancellationToken) -> QCoro::Task<> {
            if (!lifetime.isCancelled()) co_await afterFinishedNavigation();
        });
    });
    connect(m_page.get(), &WebEnginePage::loadFailed, this,
            [this](bool cancelled, const QUrl& url, int, const QString& description) {
        if (cancelled) return;
        m_logger.error(u"Navigation failed: %@", description);
        // The address as the user would type it, then the engine's reason.
        const QString reason = url.toDisplayString() + QStringLiteral(" (") + description + QLatin1Char(')');
        setFailedURL(url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));
        setError(BrowserError(BrowserError::LoadFailed{reason}));
    });
    connect(m_page.get(), &WebEnginePage::renderProcessEnded, this, [this] {
        m_logger.error(u"Web content process terminated");
        setError(BrowserError(BrowserError::LoadFailed{ScriptEvaluationError(
            ScriptEvaluationError::Code::webContentProcessTerminated).localizedDescription()}));
    });
    connect(m_page.get(), &WebEnginePage::fullScreenRequested, this, [this](bool on) {
        if (m_isElementFullScreen == on) return;
        m_isElementFullScreen = on;
        emit changed();
    });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key != tvlEnabledKey) return;
        const CancellationToken lifetime = m_lifetime.token();
        const bool value = isTVLSettingEnabled();
        startTask([this, lifetime, value](CancellationToken) -> QCoro::Task<> {
            if (!lifetime.isCancelled()) co_await handleTVLSettingChange(value);
        });
    }, Qt::QueuedConnection);
}

void WebViewService::setError(std::optional<BrowserError> error) {
    if (m_error == error) return;
    m_error = std::move(error);
    emit changed();
}

void WebViewService::setFailedURL(std::optional<QUrl> url) {
    if (m_failedURL == url) return;
    m_failedURL = std::move(url);
    emit changed();
}

const std::optional<QUrl>& WebViewService::shownURL() const {
    return m_failedURL ? m_failedURL : m_navigationState.currentURL;
}

QString WebViewService::urlText() const { return shownURL() ? shownURL()->toString() : QString(); }

bool WebViewService::isSecure() const { return shownURL() && shownURL()->scheme() == QStringLiteral("https"); }

QString WebViewService::slideText() const {
    // A deck that speaks TVL reports its own slide; the page script's guess is for the others.
    const auto tvlState = m_isTVLEnabled && m_tvlBridge ? m_tvlBridge->currentSlideState() : std::nullopt;
    const std::optional<qint64> slide = tvlState ? std::optional<qint64>(tvlState->slide) : m_currentSlideNumber;
    if (!slide) return {};
    return L10n::localized(QStringLiteral("browser.slide.number"), {*slide});
}

QString WebViewService::platformName() const { return PresentationPlatformInfo::displayName(m_detectedPlatform); }

QString WebViewService::platformIcon() const {
    return m_detectedPlatform == PresentationPlatform::unknown ? QStringLiteral("macwindow")
                                                               : PresentationPlatformInfo::iconName(m_detectedPlatform);
}

// --- loading --------------------------------------------------------------------------------

void WebViewService::load(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty() || !allowedSchemes.contains(scheme)) {
        setError(BrowserError(BrowserError::InvalidURL{url.toString()}));
        m_logger.error(u"Blocked URL with disallowed scheme: %s", scheme.isEmpty() ? QStringLiteral("nil") : scheme);
        return;
    }
    m_error.reset();
    m_detectedPlatform = PresentationPlatform::unknown;
    m_currentSlideNumber.reset();
    m_navigationState.faviconURL.reset();
    ++m_tvlGeneration;  // a set-up still running belongs to the old page
    m_isTVLEnabled = false;
    dropTVLBridge();
    emit changed();
    m_page->load(url);
    m_logger.info(u"Loading URL: %s", url.toString());
}

void WebViewService::loadURL(const QString& typed) {
    QString text = typed.trimmed();
    if (text.isEmpty()) return;
    if (!text.contains(QStringLiteral("://"))) {
        if (!looksLikeURL(text)) {
            m_logger.debug(u"Input is not a URL, ignoring: %s", text);
            return;
        }
        text = QStringLiteral("https://") + text;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        setError(BrowserError(BrowserError::InvalidURL{typed}));
        m_logger.error(u"Invalid URL: %s", typed);
        return;
    }
    load(url);
}

bool WebViewService::looksLikeURL(const QString& text) {
    if (text.contains(u' ')) return false;
    if (text.startsWith(QStringLiteral("localhost"))) return true;
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}"));
    if (ipv4.match(text).hasMatch()) return true;
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) return false;
    qsizetype end = dot + 1;
    while (end < text.size() && text[end] != u'/' && text[end] != u':') ++end;
    return end - (dot + 1) >= 2;
}

void WebViewService::goBack() {
    if (m_navigationState.canGoBack) m_page->goBack();
}
void WebViewService::goForward() {
    if (m_navigationState.canGoForward) m_page->goForward();
}
void WebViewService::reload() {
    // After a failure the page still holds the last document that loaded: a retry asks for
    // the address that failed, not for that one.
    if (m_failedURL) {
        load(*m_failedURL);
        return;
    }
    m_page->reload();
}
void WebViewService::stopLoading() { m_page->stop(); }

// --- page functions -------------------------------------------------------------------------

QCoro::Task<> WebViewService::runBridgeWorld(QString expression) {
    try {
        co_await m_page->evaluate(std::move(expression), WebEnginePage::World::bridge);
    } catch (const ScriptEvaluationError&) {
        // The optional calls make a missing script harmless; a failed page is not the caller's concern.
    }
}

QCoro::Task<> WebViewService::nextSlide() {
    m_logger.debug(u"Next slide triggered");
    return runBridgeWorld(QStringLiteral("window.TamveloBridge?.nextSlide()"));
}
QCoro::Task<> WebViewService::previousSlide() {
    m_logger.debug(u"Previous slide triggered");
    return runBridgeWorld(QStringLiteral("window.TamveloBridge?.previousSlide()"));
}
QCoro::Task<> WebViewService::startPresentation() {
    m_logger.debug(u"Start presentation triggered");
    return runBridgeWorld(QStringLiteral("window.TamveloBridge?.startPresentation()"));
}
QCoro::Task<> WebViewService::exitPresentation() {
    m_logger.debug(u"Exit presentation triggered");
    return runBridgeWorld(QStringLiteral("window.TamveloBridge?.exitPresentation()"));
}
QCoro::Task<> WebViewService::notifyPlatform() {
    return runBridgeWorld(QStringLiteral("window.TamveloBridge?.notifyPlatform()"));
}

QCoro::Task<> WebViewService::simulateKey(QString key, int keyCode) {
    if (!allowedKeys.contains(key)) {
        m_logger.error(u"Blocked unknown key: %s", key);
        co_return;
    }
    const CancellationToken lifetime = m_lifetime.token();
    try {
        co_await m_page->evaluate(QStringLiteral("window.TamveloBridge?.simulateKey(%1, %2)")
                                      .arg(TVLBridgeService::javaScriptStringLiteral(key))
                                      .arg(keyCode),
                                  WebEnginePage::World::bridge);
        if (!lifetime.isCancelled()) m_logger.debug(u"Simulated key press: %s", key);
    } catch (const ScriptEvaluationError& error) {
        if (!lifetime.isCancelled()) m_logger.error(u"Failed to simulate key '%s': %@", key, error.localizedDescription());
    }
}

QCoro::Task<QImage> WebViewService::captureScreenshot() {
    const QImage image = co_await m_page->capture();
    if (image.isNull()) throw BrowserError(BrowserError::ScreenshotFailed{});
    co_return image;
}

void WebViewService::setScreenEffect(ScreenEffect effect) {
    if (effect == m_screenEffect) return;
    m_screenEffect = effect;
    m_logger.debug(u"Screen effect: %{public}s", screenEffectName(effect));
    emit changed();
}

// --- the TVL bridge -------------------------------------------------------------------------

bool WebViewService::isTVLSettingEnabled() {
    const UserDefaults& defaults = UserDefaults::standard();
    return !defaults.contains(tvlEnabledKey) || defaults.boolValue(tvlEnabledKey, true);
}

void WebViewService::setOnTVLWatchStateSnapshotChanged(std::function<void()> callback) {
    m_onTVLWatchStateSnapshotChanged = std::move(callback);
    if (m_tvlBridge) m_tvlBridge->onWatchStateSnapshotChanged = m_onTVLWatchStateSnapshotChanged;
}

void WebViewService::setTVLBridge(TVLBridgeService* bridge) {
    if (m_tvlBridge == bridge) return;
    dropTVLBridge();
    m_tvlBridge = bridge;
    if (bridge) {
        bridge->setParent(this);
        // A burst of the bridge's changes within one turn of the event loop is announced once.
        connect(bridge, &TVLBridgeService::changed, this, [this] {
            if (m_changeQueued) return;
            m_changeQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_changeQueued = false;
                emit changed();
            });
        });
    }
    emit changed();
}

void WebViewService::dropTVLBridge() {
    if (!m_tvlBridge) return;
    TVLBridgeService* old = std::exchange(m_tvlBridge, nullptr);
    disconnect(old, nullptr, this, nullptr);
    // Its waiting queries end with absent results when it goes.
    old->deleteLater();
}

QCoro::Task<> WebViewService::initializeTVLBridge() {
    if (!isTVLSettingEnabled() || m_isTVLEnabled) co_return;
    // One set-up per page at a time: a second call while one runs leaves it to that one.
    if (m_initializingGeneration == m_tvlGeneration) co_return;
    const qint64 generation = m_tvlGeneration;
    m_initializingGeneration = generation;
    const CancellationToken lifetime = m_lifetime.token();
    QPointer<TVLBridgeService> bridge = new TVLBridgeService(m_page.get(), this);
    bridge->onWatchStateSnapshotChanged = m_onTVLWatchStateSnapshotChanged;
    const auto stale = [&] { return lifetime.isCancelled() || !bridge || m_tvlGeneration != generation; };
    const auto finish = [&] {
        if (!lifetime.isCancelled() && m_initializingGeneration == generation) m_initializingGeneration = -1;
    };

    const bool supported = co_await bridge->detectSupport();
    if (stale() || !supported) {
        if (bridge) bridge->deleteLater();
        if (!lifetime.isCancelled() && m_tvlGeneration == generation) {
            setTVLBridge(nullptr);
            m_isTVLEnabled = false;
        }
        finish();
        co_return;
    }
    setTVLBridge(bridge);
    try {
        co_await bridge->initialize();
    } catch (const std::exception& error) {
        if (!lifetime.isCancelled() && bridge && m_tvlGeneration == generation) {
            m_logger.error(u"TVL initialization failed: %s", QString::fromUtf8(error.what()));
            setTVLBridge(nullptr);
            m_isTVLEnabled = false;
            emit changed();
        }
        finish();
        co_return;
    }
    if (stale()) {
        finish();
        co_return;
    }
    if (bridge->isConnected()) m_logger.info(u"TVL protocol initialized successfully");
    else m_logger.info(u"TVL initialize sent, awaiting response");
    m_isTVLEnabled = true;
    finish();
    emit changed();
}

QCoro::Task<> WebViewService::handleTVLSettingChange(bool value) {
    if (value) co_return;
    const bool initializing = m_initializingGeneration == m_tvlGeneration;
    if (!m_isTVLEnabled && !initializing) co_return;
    m_logger.info(u"TVL disabled by user, disconnecting bridge");
    // Switching off wins over a set-up that is still running: it ends off.
    ++m_tvlGeneration;
    m_initializingGeneration = -1;
    const CancellationToken lifetime = m_lifetime.token();
    QPointer<TVLBridgeService> bridge = m_tvlBridge;
    if (bridge) co_await bridge->shutdown();
    if (lifetime.isCancelled()) co_return;
    m_isTVLEnabled = false;
    if (m_tvlBridge == bridge) setTVLBridge(nullptr);
    emit changed();
}

}  // namespace tamvelo
