#include "TamveloMac/WebAuthenticationWindow.h"

#include "Platform/MainThread.h"
#include "TamveloCore/L10n.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tamvelo {

namespace {

// The page may go anywhere the sign-in provider sends it; only a navigation to the callback
// address is stopped and handed back.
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
    signal callbackReached(url address)

    WebEngineView {
        anchors.fill: parent
        url: window.startUrl
        onNavigationRequested: function(request) {
            if (request.url.toString().toLowerCase().startsWith(window.callbackScheme.toLowerCase() + ":")) {
                request.action = WebEngineNavigationRequest.IgnoreRequest
                window.callbackReached(request.url)
            }
        }
    }
}
)QML";

// Collects how the window ended and wakes the waiting sign-in.
class Outcome final : public QObject {
    Q_OBJECT
public:
    std::optional<QUrl> callback;
    bool ended = false;

public slots:
    void reachCallback(const QUrl& address) { end(address); }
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
};

}  // namespace

WebAuthenticationWindow::WebAuthenticationWindow() = default;
WebAuthenticationWindow::~WebAuthenticationWindow() = default;

bool WebAuthenticationWindow::isCallback(const QUrl& candidate, const QString& callbackScheme) {
    return !callbackScheme.isEmpty() && candidate.scheme().compare(callbackScheme, Qt::CaseInsensitive) == 0;
}

QCoro::Task<QUrl> WebAuthenticationWindow::authenticate(QUrl url, QString callbackScheme, CancellationToken token) {
    token.throwIfCancelled();
    if (!m_engine) m_engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(m_engine.get());
    component.setData(kWindowQml, QUrl(QStringLiteral("qrc:/WebAuthenticationWindow.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("startUrl"), url}, {QStringLiteral("callbackScheme"), callbackScheme}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) throw WebAuthenticationError(WebAuthenticationError::Code::PresentationContextInvalid);
    window->setTitle(L10n::localized(QStringLiteral("app.name")));

    Outcome outcome;
    QObject::connect(window, SIGNAL(callbackReached(QUrl)), &outcome, SLOT(reachCallback(QUrl)));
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
    window->show();
    window->raise();
    window->requestActivate();
    if (!outcome.ended) co_await qCoro(&outcome, &Outcome::done);
    token.removeCallback(cancelCallback);
    QDesktopServices::unsetUrlHandler(callbackScheme);
    window->hide();
    root.release()->deleteLater();
    token.throwIfCancelled();
    if (!outcome.callback) throw WebAuthenticationError(WebAuthenticationError::Code::CanceledLogin);
    co_return *outcome.callback;
}

}  // namespace tamvelo

#include "WebAuthenticationWindow.moc"
