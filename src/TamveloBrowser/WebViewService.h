#pragma once
// The engine of one browser tab: its page (with the page-control script in the isolated world
// and the TVL relay in the page's world), its published navigation state, the deck platform
// the page reported, the slide number, the last error, the screen effect and the tab's TVL
// bridge with its life cycle. Main thread only.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "TamveloBrowser/BridgeMessageGate.h"
#include "TamveloBrowser/ScreenEffect.h"
#include "TamveloBrowser/ScriptMessage.h"
#include "TamveloDomain/BrowserError.h"
#include "TamveloDomain/BrowserNavigationState.h"
#include "TamveloDomain/PresentationPlatform.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <functional>
#include <memory>

class QQmlEngine;

namespace tamvelo {

class TVLBridgeService;
class WebEnginePage;
class WeakScriptMessageHandler;

class WebViewService final : public QObject, public ScriptMessage::Receiver {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* webView READ webView CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString urlText READ urlText NOTIFY changed)
    Q_PROPERTY(bool isSecure READ isSecure NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(double estimatedProgress READ estimatedProgress NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(QString platformName READ platformName NOTIFY changed)
    Q_PROPERTY(bool hasDeckPlatform READ hasDeckPlatform NOTIFY changed)
    Q_PROPERTY(QString platformIcon READ platformIcon NOTIFY changed)
    Q_PROPERTY(int currentSlideNumber READ currentSlideNumberOrZero NOTIFY changed)
    Q_PROPERTY(QString slideText READ slideText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool isTVLEnabled READ isTVLEnabled NOTIFY changed)
    Q_PROPERTY(QString screenEffect READ screenEffectText NOTIFY changed)
    Q_PROPERTY(bool isElementFullScreen READ isElementFullScreen NOTIFY changed)
public:
    static const QStringList allowedSchemes;
    static const QStringList allowedKeys;

    explicit WebViewService(QQmlEngine& engine, QObject* parent = nullptr);
    ~WebViewService() override;

    // Published state.
    const BrowserNavigationState& navigationState() const { return m_navigationState; }
    PresentationPlatform detectedPlatform() const { return m_detectedPlatform; }
    std::optional<qint64> currentSlideNumber() const { return m_currentSlideNumber; }
    const std::optional<BrowserError>& error() const { return m_error; }
    bool isTVLEnabled() const { return m_isTVLEnabled; }
    TVLBridgeService* tvlBridge() const { return m_tvlBridge; }
    ScreenEffect screenEffect() const { return m_screenEffect; }
    bool isElementFullScreen() const { return m_isElementFullScreen; }
    QQuickItem* webView() const;
    WebEnginePage& page() const { return *m_page; }
    void setOnTVLWatchStateSnapshotChanged(std::function<void()> callback);

    // Loading and history.
    Q_INVOKABLE void load(const QUrl& url);
    Q_INVOKABLE void loadURL(const QString& text);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    Q_INVOKABLE void reload();  // after a failed load, the address that failed
    Q_INVOKABLE void stopLoading();
    static bool looksLikeURL(const QString& text);

    // The page's own slide controls; each completes when the page ran it and never fails.
    QCoro::Task<> nextSlide();
    QCoro::Task<> previousSlide();
    QCoro::Task<> startPresentation();
    QCoro::Task<> exitPresentation();
    QCoro::Task<> notifyPlatform();
    QCoro::Task<> simulateKey(QString key, int keyCode);
    // Throws BrowserError (screenshotFailed) when the view gives no image.
    QCoro::Task<QImage> captureScreenshot();
    Q_INVOKABLE void setScreenEffect(ScreenEffect effect);

    // Creates and initialises the tab's bridge when the setting is on and TVL is off.
    QCoro::Task<> initializeTVLBridge();
    static bool isTVLSettingEnabled();

    // A file input asked for one file; the view answers through `answer` exactly once.
    std::function<void(std::function<void(const QStringList&)> answer)> fileChooser;

    // Delegate side, public for the page's callbacks.
    void didReceiveScriptMessage(const ScriptMessage& message) override;
    void handleBridgeAction(const QString& handlerName, const QString& action, const AnyCodableObject& payload);
    static std::optional<QUrl> validatedFaviconURL(const AnyCodableValue* value);
    bool decideNavigationPolicy(const QUrl& url);
    void openNewWindow(const QUrl& url);

signals:
    // Any published field changed, also inside the bridge.
    void changed();

private:
    QString title() const { return m_navigationState.title; }
    QString urlText() const;
    bool isSecure() const;
    bool isLoading() const { return m_navigationState.isLoading; }
    double estimatedProgress() const { return m_navigationState.estimatedProgress; }
    bool canGoBack() const { return m_navigationState.canGoBack; }
    bool canGoForward() const { return m_navigationState.canGoForward; }
    QString platformName() const;
    bool hasDeckPlatform() const { return m_detectedPlatform != PresentationPlatform::unknown; }
    QString platformIcon() const;
    int currentSlideNumberOrZero() const { return int(m_currentSlideNumber.value_or(0)); }
    QString slideText() const;  // "Slide N", empty without a slide number
    QString errorText() const { return m_error ? m_error->localizedDescription() : QString(); }
    QString screenEffectText() const { return screenEffectName(m_screenEffect); }

    void observeWebView();
    void setTVLBridge(TVLBridgeService* bridge);
    void dropTVLBridge();
    QCoro::Task<> handleTVLSettingChange(bool value);
    QCoro::Task<> afterFinishedNavigation();
    QCoro::Task<> waitForBridgeReadiness();
    QCoro::Task<> runBridgeWorld(QString expression);
    void setError(std::optional<BrowserError> error);
    void setFailedURL(std::optional<QUrl> url);
    // The address the bar shows: the one that failed to load, else the page's.
    const std::optional<QUrl>& shownURL() const;

    Logger m_logger;
    std::unique_ptr<WebEnginePage> m_page;
    std::unique_ptr<WeakScriptMessageHandler> m_messageHandler;
    BridgeMessageGate m_messageGate;
    BrowserNavigationState m_navigationState;
    PresentationPlatform m_detectedPlatform = PresentationPlatform::unknown;
    std::optional<qint64> m_currentSlideNumber;
    std::optional<BrowserError> m_error;
    std::optional<QUrl> m_failedURL;  // the address whose load failed last, until a load succeeds
    bool m_isTVLEnabled = false;
    TVLBridgeService* m_tvlBridge = nullptr;  // a child; replaced bridges are deleted later
    std::function<void()> m_onTVLWatchStateSnapshotChanged;
    ScreenEffect m_screenEffect = ScreenEffect::normal;
    bool m_isElementFullScreen = false;
    bool m_changeQueued = false;
    // Each page document and each switch-off is a new generation; a set-up of an older one
    // drops its bridge.
    qint64 m_tvlGeneration = 0;
    qint64 m_initializingGeneration = -1;
    // Counts the navigations the page started; the document whose tvlReady was answered.
    qint64 m_documentSerial = 0;
    qint64 m_tvlReadyAnsweredDocument = -1;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
