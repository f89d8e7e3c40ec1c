// What a tab's engine does when its page navigates, asks for a window, finishes loading or
// posts a script message.
#include "Platform/Clock.h"
#include "Platform/TaskHandle.h"
#include "TamveloBrowser/ScriptEvaluationError.h"
#include "TamveloBrowser/TVLBridgeService.h"
#include "TamveloBrowser/WebEnginePage.h"
#include "TamveloBrowser/WebViewService.h"

namespace tamvelo {

namespace {

const QStringList newWindowSchemes{QStringLiteral("http"), QStringLiteral("https")};
constexpr std::chrono::seconds readinessWait{3};
constexpr std::chrono::milliseconds readinessPoll{50};

}  // namespace

bool WebViewService::decideNavigationPolicy(const QUrl& url) {
    if (url.isEmpty() || url.scheme().isEmpty()) return true;
    const QString scheme = url.scheme().toLower();
    if (allowedSchemes.contains(scheme)) return true;
    m_logger.error(u"Blocked navigation to disallowed scheme: %s", scheme);
    return false;
}

void WebViewService::openNewWindow(const QUrl& url) {
    if (url.isEmpty()) return;
    const QString scheme = url.scheme().toLower();
    if (newWindowSchemes.contains(scheme)) {
        m_page->load(url);  // the link opens in this tab; no window is ever made
        return;
    }
    m_logger.error(u"Blocked navigation to disallowed scheme: %s", scheme.isEmpty() ? QStringLiteral("nil") : scheme);
}

QCoro::Task<> WebViewService::afterFinishedNavigation() {
    const CancellationToken lifetime = m_lifetime.token();
    co_await waitForBridgeReadiness();
    if (lifetime.isCancelled()) co_return;
    startTask([this, lifetime](CancellationToken) -> QCoro::Task<> {
        if (!lifetime.isCancelled()) co_await notifyPlatform();
    });
    co_await initializeTVLBridge();
}

QCoro::Task<> WebViewService::waitForBridgeReadiness() {
    const CancellationToken lifetime = m_lifetime.token();
    Clock& clock = Clock::shared();
    const auto deadline = clock.monotonicNow() + readinessWait;
    while (!lifetime.isCancelled()) {
        if (clock.monotonicNow() >= deadline) {
            m_logger.debug(u"Bridge readiness timed out, proceeding anyway");
            co_return;
        }
        try {
            const QVariant ready = co_await m_page->evaluate(
                QStringLiteral("document.readyState === 'complete' && typeof window.TamveloBridge !== 'undefined'"),
                WebEnginePage::World::bridge);
            if (ready.metaType() == QMetaType::fromType<bool>() && ready.toBool()) co_return;
        } catch (const ScriptEvaluationError&) {
            // not ready
        }
        if (lifetime.isCancelled()) co_return;
        try {
            auto pause = clock.sleep(readinessPoll);
            co_await pause;
        } catch (const std::exception&) {
        }
    }
}

void WebViewService::didReceiveScriptMessage(const ScriptMessage& message) {
    BridgeMessageGate::InboundMessage inbound;
    inbound.name = message.name;
    inbound.isMainFrame = message.isMainFrame;
    inbound.frameOrigin = BridgeOrigin::fromURL(message.frameURL);
    inbound.documentOrigin = BridgeOrigin::fromURL(m_page->url());
    inbound.body = message.body;
    const BridgeMessageGate::Decision decision = m_messageGate.evaluate(inbound);
    if (const auto* reason = std::get_if<BridgeMessageGate::RejectionReason>(&decision)) {
        m_logger.error(u"Rejected bridge message: %{public}s", BridgeMessageGate::text(*reason));
        return;
    }
    const auto& accepted = std::get<BridgeMessageGate::Accepted>(decision);
    handleBridgeAction(message.name, accepted.action, accepted.payload);
}

void WebViewService::handleBridgeAction(const QString& handlerName, const QString& action,
                                        const AnyCodableObject& payload) {
    if (action == QStringLiteral("tvlMessage")) {
        if (m_tvlBridge) m_tvlBridge->handleMessage(payload);
        return;
    }
    if (action == QStringLiteral("tvlReady")) {
        if (!isTVLSettingEnabled()) return;
        // The page can post this as often as it likes; its relay announces itself once, so each
        // document gets one answer.
        if (m_tvlReadyAnsweredDocument == m_documentSerial) return;
        m_tvlReadyAnsweredDocument = m_documentSerial;
        const CancellationToken lifetime = m_lifetime.token();
        if (m_tvlBridge && !m_tvlBridge->isConnected()) {
            // The deck hooked its relay on after the first request went in: its answer was lost,
            // so the handshake is sent again now that the answer can come back.
            QPointer<TVLBridgeService> bridge = m_tvlBridge;
            startTask([bridge](CancellationToken) -> QCoro::Task<> {
                try {
                    if (bridge) co_await bridge->initialize();
                } catch (const std::exception&) {
                }
            });
            return;
        }
        startTask([this, lifetime](CancellationToken) -> QCoro::Task<> {
            if (!lifetime.isCancelled()) co_await initializeTVLBridge();
        });
        return;
    }
    const auto value = [&](const char* key) -> const AnyCodableValue* {
        const auto found = payload.find(QString::fromLatin1(key));
        return found == payload.end() ? nullptr : &found->second;
    };
    if (action == QStringLiteral("platformDetected")) {
        // Only the isolated world's script can post under this name; a page cannot forge it.
        if (handlerName != QStringLiteral("tamveloBridge")) return;
        bool changedAny = false;
        if (const AnyCodableValue* platform = value("platform")) {
            if (const auto id = platform->stringValue()) {
                try {
                    const auto detected = json::platformJSONDecoder().decodeValue<PresentationPlatform>(QJsonValue(*id));
                    m_detectedPlatform = detected;
                    changedAny = true;
                    m_logger.info(u"Detected platform: %s", PresentationPlatformInfo::displayName(detected));
                } catch (const std::exception&) {
                    // not one of ours: left as it was
                }
            }
        }
        if (const AnyCodableValue* slide = value("currentSlide"); slide && slide->kind() == AnyCodableValue::Kind::integer) {
            m_currentSlideNumber = slide->intValue();
            changedAny = true;
        }
        if (const auto favicon = validatedFaviconURL(value("faviconURL"))) {
            m_navigationState.faviconURL = favicon;
            changedAny = true;
        }
        if (changedAny) emit changed();
        return;
    }
    if (action == QStringLiteral("slideChanged")) {
        if (const AnyCodableValue* slide = value("slide"); slide && slide->kind() == AnyCodableValue::Kind::integer) {
            m_currentSlideNumber = slide->intValue();
            m_logger.debug(u"Slide changed to: %ld", *m_currentSlideNumber);
            emit changed();
        }
        return;
    }
    if (action == QStringLiteral("error")) {
        if (const AnyCodableValue* text = value("message"); text && text->stringValue())
            m_logger.error(u"JavaScript error: %s", *text->stringValue());
        return;
    }
    m_logger.debug(u"Unknown message action: %s", action);
}

std::optional<QUrl> WebViewService::validatedFaviconURL(const AnyCodableValue* value) {
    const auto text = value ? value->stringValue() : std::nullopt;
    if (!text || text->isEmpty()) return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace tamvelo
