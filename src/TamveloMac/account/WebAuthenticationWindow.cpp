#include "TamveloMac/account/WebAuthenticationWindow.h"

#include "Platform/MainThread.h"
#include "TamveloMac/account/DeviceTokenKeeper.h"
#include "TamveloCore/L10n.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <algorithm>
#include <chrono>
#include <QtWebEngineQuick/qquickwebengineprofile.h>

namespace tamvelo {

namespace {

// How long the page waits for the cookie store to take the restored device token, should it
// never report it: then the page opens without it.
constexpr std::chrono::seconds kRestoreLimit{15};

// The page may go anywhere the sign-in provider sends it; only a navigation to the callback
// address is stopped and handed back. A server's redirect to it reaches the scheme handler.
constexpr auto kWindowQml = R"QML(
import QtQuick
import QtQuick.Window
import QtWebEngine

Window {
    id: window
    width: 520
    height: 680
    property url startUrl
    property string callbackScheme
    property WebEngineProfile webProfile
    signal callbackReached(url address)
    signal pageLoaded(url address)

    WebEngineView {
        objectName: "view"
        anchors.fill: parent
        profile: window.webProfile
        // Keys go to the page from the start: its fields take typing without a click first,
        // also when a screen reader moves the focus into them.
        focus: true
        url: window.startUrl
        onNavigationRequested: function(request) {
            if (request.url.toString().toLowerCase().startsWith(window.callbackScheme.toLowerCase() + ":")) {
                request.action = WebEngineNavigationRequest.IgnoreRequest
                window.callbackReached(request.url)
            }
        }
        onLoadingChanged: function(info) {
            if (info.status === WebEngineLoadingInfo.LoadSucceededStatus) window.pageLoaded(info.url)
        }
    }
}
)QML";

// Over the window the person is in (centred on it, kept on its screen), as a sheet of that
// window would be, not wherever the window manager puts a new window.
void placeOverOwnWindow(QQuickWindow& window) {
    QWindow* over = QGuiApplication::focusWindow();
    if (!over || over == &window) {
        over = nullptr;
        for (QWindow* candidate : QGuiApplication::topLevelWindows())
            if (candidate != &window && candidate->isVisible() && candidate->type() == Qt::Window) {
                over = candidate;
                break;
            }
    }
    if (!over) return;
    window.setTransientParent(over);
    QRect frame(QPoint(), window.size());
    frame.moveCenter(over->geometry().center());
    if (const QScreen* screen = over->screen()) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    }
    window.setPosition(frame.topLeft());
}

bool isWebScheme(const QString& scheme) {
    static const QStringList web{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                 QStringLiteral("data"), QStringLiteral("javascript"), QStringLiteral("about"),
                                 QStringLiteral("blob"), QStringLiteral("ws"), QStringLiteral("wss")};
    return web.contains(scheme.toLower());
}

// Collects how the window ended and wakes the waiting sign-in. Only the redirect this flow
// asked for ends it; any other address of the scheme is dropped.
class Outcome final : public QObject {
    Q_OBJECT
public:
    Outcome(QUrl redirect, QString scheme) : m_redirect(std::move(redirect)), m_scheme(std::move(scheme)) {}
    std::optional<QUrl> callback;
    bool ended = false;

public slots:
    void reachCallback(const QUrl& address) {
        if (WebAuthenticationWindow::isExpectedCallback(address, m_redirect, m_scheme)) end(address);
    }
    void cancel() { end(std::nullopt); }

signals:
    void done();

private:
    void end(std::optional<QUrl> address) {
        if (ended) return;
        ended = true;
        callback = std::move(address);
        emit done();
    }
    QUrl m_redirect;
    QString m_scheme;
};

// For screenshot runs against the backend stand-in: fills its sign-in page with the e-mail,
// name and password given in TAMVELO_TEST_SIGN_IN_EMAIL / _NAME / _PASSWORD and sends it. Acts
// only on the authorize page the flow opened (same origin and path), once.
class TestSignInFiller final : public QObject {
    Q_OBJECT
public:
    TestSignInFiller(QObject* view, QUrl authorizePage) : m_view(view), m_page(std::move(authorizePage)) {}

    static bool isRequested() { return !qEnvironmentVariableIsEmpty("TAMVELO_TEST_SIGN_IN_EMAIL"); }

public slots:
    void pageLoaded(const QUrl& address) {
        if (m_done || !m_view) return;
        if (address.scheme() != m_page.scheme() || address.host() != m_page.host() ||
            address.port() != m_page.port() || address.path() != m_page.path())
            return;
        m_done = true;
        // The values travel as JSON so that they stay strings inside the script.
        const QJsonArray values{qEnvironmentVariable("TAMVELO_TEST_SIGN_IN_EMAIL"),
                                qEnvironmentVariable("TAMVELO_TEST_SIGN_IN_NAME"),
                                qEnvironmentVariable("TAMVELO_TEST_SIGN_IN_PASSWORD")};
        const QString script = QStringLiteral(
            "(function(v){document.getElementById('email').value=v[0];"
            "document.getElementById('name').value=v[1];"
            "document.getElementById('password').value=v[2];"
            "document.getElementById('continue').click();})(%1);")
            .arg(QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)));
        QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script));
    }

private:
    QPointer<QObject> m_view;
    QUrl m_page;
    bool m_done = false;
};

}  // namespace

// Answers requests for the callback scheme: the address is taken, the load itself fails
// quietly (the window closes right after).
class CallbackSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl address = job->requestUrl();
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        emit reached(address);
    }

signals:
    void reached(const QUrl& address);
};

WebAuthenticationWindow::WebAuthenticationWindow(Keychain& keychain) : m_keychain(keychain) {}

WebAuthenticationWindow::~WebAuthenticationWindow() = default;

void WebAuthenticationWindow::registerCallbackScheme(const std::optional<QUrl>& redirect) {
    if (!redirect || redirect->scheme().isEmpty() || isWebScheme(redirect->scheme())) return;
    const QByteArray name = redirect->scheme().toLower().toLatin1();
    if (QWebEngineUrlScheme::schemeByName(name).name() == name) return;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool WebAuthenticationWindow::isExpectedCallback(const QUrl& candidate, const QUrl& redirect,
                                                 const QString& callbackScheme) {
    if (redirect.isEmpty() || !redirect.isValid()) return isCallback(candidate, callbackScheme);
    return candidate.scheme().compare(redirect.scheme(), Qt::CaseInsensitive) == 0 &&
           candidate.host().compare(redirect.host(), Qt::CaseInsensitive) == 0 &&
           candidate.port() == redirect.port() && candidate.path() == redirect.path();
}

QUrl WebAuthenticationWindow::redirectOf(const QUrl& authorizeUrl) {
    const QString text = QUrlQuery(authorizeUrl).queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded);
    return text.isEmpty() ? QUrl() : QUrl(text, QUrl::StrictMode);
}

bool WebAuthenticationWindow::isCallback(const QUrl& candidate, const QString& callbackScheme) {
    return !callbackScheme.isEmpty() && candidate.scheme().compare(callbackScheme, Qt::CaseInsensitive) == 0;
}

QCoro::Task<QUrl> WebAuthenticationWindow::authenticate(QUrl url, QString callbackScheme, CancellationToken token) {
    token.throwIfCancelled();
    if (!m_engine) m_engine = std::make_unique<QQmlEngine>();
    if (!m_profile) {
        m_profile = std::make_unique<QQuickWebEngineProfile>();
        m_profile->setOffTheRecord(true);
        QQmlEngine::setObjectOwnership(m_profile.get(), QQmlEngine::CppOwnership);
        m_deviceToken = std::make_unique<DeviceTokenKeeper>(m_keychain, *m_profile->cookieStore(), url);
        m_deviceToken->restore();
        m_windows = std::make_unique<QObject>();
    }
    QQmlComponent component(m_engine.get());
    component.setData(kWindowQml, QUrl(QStringLiteral("qrc:/WebAuthenticationWindow.qml")));
    const QVariantMap properties{{QStringLiteral("webProfile"), QVariant::fromValue(m_profile.get())},
                                 {QStringLiteral("callbackScheme"), callbackScheme}};
    const QPointer<QObject> root(component.createWithInitialProperties(properties));
    if (root) root->setParent(m_windows.get());
    const auto dispose = qScopeGuard([root] {
        if (root) root->deleteLater();
    });
    auto* window = qobject_cast<QQuickWindow*>(root.data());
    if (!window) throw WebAuthenticationError(WebAuthenticationError::Code::PresentationContextInvalid);
    window->setTitle(L10n::localized(QStringLiteral("app.name")));

    Outcome outcome(redirectOf(url), callbackScheme);
    QObject::connect(window, SIGNAL(callbackReached(QUrl)), &outcome, SLOT(reachCallback(QUrl)));
    std::unique_ptr<TestSignInFiller> filler;
    if (TestSignInFiller::isRequested()) {
        filler = std::make_unique<TestSignInFiller>(root->findChild<QObject*>(QStringLiteral("view")), url);
        QObject::connect(window, SIGNAL(pageLoaded(QUrl)), filler.get(), SLOT(pageLoaded(QUrl)));
    }
    if (!callbackScheme.isEmpty() && !isWebScheme(callbackScheme)) {
        if (!m_handler) m_handler = std::make_unique<CallbackSchemeHandler>();
        const QByteArray name = callbackScheme.toLower().toLatin1();
        auto* view = root->findChild<QObject*>(QStringLiteral("view"));
        auto* profile = view ? view->property("profile").value<QQuickWebEngineProfile*>() : nullptr;
        if (profile && profile->urlSchemeHandler(name) != m_handler.get()) {
            if (profile->urlSchemeHandler(name)) profile->removeUrlScheme(name);
            profile->installUrlSchemeHandler(name, m_handler.get());
        }
        QObject::connect(m_handler.get(), &CallbackSchemeHandler::reached, &outcome, &Outcome::reachCallback);
    }
    // A server redirect to the callback is no page navigation: the browser hands an address of
    // a scheme it cannot load to the desktop, where this window takes it while it is open.
    QDesktopServices::setUrlHandler(callbackScheme, &outcome, "reachCallback");
    QObject::connect(window, SIGNAL(closing(QQuickCloseEvent*)), &outcome, SLOT(cancel()));
    QObject::connect(window, &QWindow::visibleChanged, &outcome, [&outcome](bool visible) {
        if (!visible) outcome.cancel();
    });
    const auto cancelCallback = token.onCancel([target = QPointer<Outcome>(&outcome)] {
        postToMainThread([target] {
            if (target) target->cancel();
        });
    });
    // The page opens once the cookie store holds the device token, so that the form goes with it.
    const auto open = [window, url] { window->setProperty("startUrl", url); };
    if (m_deviceToken->isSettled()) {
        open();
    } else {
        QObject::connect(m_deviceToken.get(), &DeviceTokenKeeper::settled, window, open, Qt::SingleShotConnection);
        QTimer::singleShot(kRestoreLimit, window, open);
    }
    placeOverOwnWindow(*window);
    window->show();
    window->raise();
    window->requestActivate();
    if (!outcome.ended) co_await qCoro(&outcome, &Outcome::done);
    token.removeCallback(cancelCallback);
    QDesktopServices::unsetUrlHandler(callbackScheme);
    window->hide();
    token.throwIfCancelled();
    if (!outcome.callback) throw WebAuthenticationError(WebAuthenticationError::Code::CanceledLogin);
    co_return *outcome.callback;
}

}  // namespace tamvelo

#include "WebAuthenticationWindow.moc"
