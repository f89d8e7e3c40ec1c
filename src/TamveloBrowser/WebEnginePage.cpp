#include "TamveloBrowser/WebEnginePage.h"

#include "Platform/MainThread.h"
#include "TamveloBrowser/ScriptEvaluationError.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QtWebEngineQuick/qquickwebengineprofile.h>

#include <coroutine>
#include <optional>

namespace tamvelo {

// One evaluation or capture waiting for the view's answer.
struct WebEnginePage::Pending {
    bool done = false;
    QVariant value;
    std::optional<ScriptEvaluationError> error;
    std::coroutine_handle<> waiter;

    void finish() {
        done = true;
        if (waiter) detail::resumeLater(std::exchange(waiter, nullptr));
    }
    struct Awaiter {
        std::shared_ptr<Pending> pending;
        bool await_ready() const { return pending->done; }
        void await_suspend(std::coroutine_handle<> handle) { pending->waiter = handle; }
        void await_resume() const {}
    };
};

namespace {

const QUrl pageViewSource(QStringLiteral("qrc:/TamveloBrowser/qml/WebPageView.qml"));

// The loading states of the view's loading information.
enum LoadStatus { statusStarted = 0, statusStopped = 1, statusSucceeded = 2, statusFailed = 3 };
// Chromium's "aborted": a load the user stopped or a newer navigation replaced.
constexpr int abortedErrorCode = -3;

// Wraps our own expression so that a thrown exception comes back as a value the page cannot
// confuse with a result: the envelope is built in the evaluating world, not by the page.
QString wrapped(const QString& expression) {
    return QStringLiteral("(function(){try{return {ok:true,value:(") + expression +
           QStringLiteral("\n)};}catch(e){return {ok:false,message:String(e&&e.message!==undefined?e.message:e)};}})()");
}

QVariant plain(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant();
    return value;
}

}  // namespace

WebEnginePage::WebEnginePage(QQmlEngine& engine, QObject* parent) : QObject(parent) {
    m_profile = new QQuickWebEngineProfile(this);  // no storage name: off the record
    QQmlComponent component(&engine, pageViewSource);
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("host"), QVariant::fromValue<QObject*>(this)},
         {QStringLiteral("profile"), QVariant::fromValue(m_profile)}});
    m_view = qobject_cast<QQuickItem*>(made);
    if (!m_view) {
        qWarning("Web page view could not be made: %s", qPrintable(component.errorString()));
        delete made;
        return;
    }
    QQmlEngine::setObjectOwnership(m_view, QQmlEngine::CppOwnership);
    const QMetaObject* meta = m_view->metaObject();
    const int slot = metaObject()->indexOfSignal("navigationStateChanged()");
    for (const char* name : {"url", "title", "loading", "loadProgress", "canGoBack", "canGoForward"}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        if (property.hasNotifySignal())
            QMetaObject::connect(m_view, property.notifySignalIndex(), this, slot);
    }
}

WebEnginePage::~WebEnginePage() {
    finishAll(int(ScriptEvaluationError::Code::webViewInvalidated));
    for (auto& [ticket, capture] : m_captures) capture->finish();
    m_captures.clear();
    // The view must go before its profile.
    delete m_view.data();
    delete m_profile;
}

QQuickItem* WebEnginePage::view() const { return m_view; }

void WebEnginePage::addUserScript(const QString& name, const QString& source, World world) {
    if (!m_view) return;
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    script.setWorldId(quint32(world));
    auto* scripts = m_view->property("userScripts").value<QObject*>();
    if (!scripts || !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, script)))
        qWarning("Web page script could not be installed");
}

void WebEnginePage::registerMessageReceiver(QObject* receiver) {
    if (m_view) QMetaObject::invokeMethod(m_view, "registerReceiver", Q_ARG(QVariant, QVariant::fromValue(receiver)));
}

void WebEnginePage::load(const QUrl& url) {
    if (m_view) m_view->setProperty("url", url);
}
void WebEnginePage::goBack() {
    if (m_view) QMetaObject::invokeMethod(m_view, "goBack");
}
void WebEnginePage::goForward() {
    if (m_view) QMetaObject::invokeMethod(m_view, "goForward");
}
void WebEnginePage::reload() {
    if (m_view) QMetaObject::invokeMethod(m_view, "reload");
}
void WebEnginePage::stop() {
    if (m_view) QMetaObject::invokeMethod(m_view, "stop");
}

QUrl WebEnginePage::url() const { return m_view ? m_view->property("url").toUrl() : QUrl(); }
QString WebEnginePage::title() const { return m_view ? m_view->property("title").toString() : QString(); }
bool WebEnginePage::isLoading() const { return m_view && m_view->property("loading").toBool(); }
double WebEnginePage::progress() const { return m_view ? m_view->property("loadProgress").toInt() / 100.0 : 0.0; }
bool WebEnginePage::canGoBack() const { return m_view && m_view->property("canGoBack").toBool(); }
bool WebEnginePage::canGoForward() const { return m_view && m_view->property("canGoForward").toBool(); }

QCoro::Task<QVariant> WebEnginePage::evaluate(QString expression, World world) {
    if (!m_view) throw ScriptEvaluationError(ScriptEvaluationError::Code::webViewInvalidated);
    if (m_rendererEnded) throw ScriptEvaluationError(ScriptEvaluationError::Code::webContentProcessTerminated);
    const qint64 ticket = ++m_nextTicket;
    auto pending = std::make_shared<Pending>();
    m_pending.emplace(ticket, pending);
    QMetaObject::invokeMethod(m_view, "evaluate", Q_ARG(QVariant, ticket), Q_ARG(QVariant, wrapped(expression)),
                              Q_ARG(QVariant, int(world)));
    // From here on the page may be gone: only `pending` is touched. (The awaiter is a named
    // object: this compiler destroys a temporary awaiter with a non-trivial member twice.)
    Pending::Awaiter awaiter{pending};
    co_await awaiter;
    if (pending->error) throw *pending->error;
    co_return pending->value;
}

void WebEnginePage::evaluationFinished(const QVariant& ticket, const QVariant& result) {
    const auto found = m_pending.find(ticket.toLongLong());
    if (found == m_pending.end()) return;
    const auto pending = found->second;
    m_pending.erase(found);
    const QVariantMap envelope = plain(result).toMap();
    if (!envelope.contains(QStringLiteral("ok"))) {
        // The document went away before it answered.
        pending->error = ScriptEvaluationError(ScriptEvaluationError::Code::webViewInvalidated);
    } else if (envelope.value(QStringLiteral("ok")).toBool()) {
        pending->value = envelope.value(QStringLiteral("value"));
    } else {
        pending->error = ScriptEvaluationError(ScriptEvaluationError::Code::javaScriptExceptionOccurred,
                                               envelope.value(QStringLiteral("message")).toString());
    }
    pending->finish();
}

QCoro::Task<QImage> WebEnginePage::capture() {
    if (!m_view) co_return QImage();
    const qint64 ticket = ++m_nextTicket;
    auto pending = std::make_shared<Pending>();
    m_captures.emplace(ticket, pending);
    QMetaObject::invokeMethod(m_view, "capture", Q_ARG(QVariant, ticket));
    Pending::Awaiter awaiter{pending};
    co_await awaiter;
    co_return pending->value.value<QImage>();
}

void WebEnginePage::captureFinished(const QVariant& ticket, const QVariant& image) {
    const auto found = m_captures.find(ticket.toLongLong());
    if (found == m_captures.end()) return;
    const auto pending = found->second;
    m_captures.erase(found);
    pending->value = plain(image);
    pending->finish();
}

void WebEnginePage::finishAll(int code) {
    auto pending = std::exchange(m_pending, {});
    for (auto& [ticket, waiting] : pending) {
        waiting->error = ScriptEvaluationError(ScriptEvaluationError::Code(code));
        waiting->finish();
    }
}

bool WebEnginePage::allowNavigation(const QUrl& url) { return !navigationPolicy || navigationPolicy(url); }

void WebEnginePage::openInSameView(const QUrl& url) {
    if (newWindowHandler) newWindowHandler(url);
}

void WebEnginePage::chooseFile(QObject* request) {
    QPointer<QObject> guarded(request);
    auto answer = [guarded](const QStringList& files) {
        if (!guarded) return;
        if (files.isEmpty()) QMetaObject::invokeMethod(guarded, "dialogReject");
        else QMetaObject::invokeMethod(guarded, "dialogAccept", Q_ARG(QStringList, files.mid(0, 1)));
    };
    if (fileChooser) fileChooser(answer);
    else answer({});
}

void WebEnginePage::fullScreenChanged(bool on) { emit fullScreenRequested(on); }

void WebEnginePage::rendererTerminated(int, int) {
    m_rendererEnded = true;
    finishAll(int(ScriptEvaluationError::Code::webContentProcessTerminated));
    emit renderProcessEnded();
}

void WebEnginePage::loadingChanged(int status, const QUrl& url, int errorCode, int errorDomain,
                                   const QString& errorString) {
    switch (status) {
    case statusStarted:
        m_rendererEnded = false;
        emit loadStarted();
        break;
    case statusSucceeded: emit loadSucceeded(); break;
    case statusStopped: emit loadFailed(true, url, errorCode, errorString); break;
    case statusFailed:
        // The server answered, with an error status and the page it sent (a 404's body, say):
        // the page loaded. The engine's text for it is a template of its own error page.
        if (errorDomain == QWebEngineLoadingInfo::HttpStatusCodeDomain) emit loadSucceeded();
        else emit loadFailed(errorCode == abortedErrorCode, url, errorCode, errorString);
        break;
    default: break;
    }
}

}  // namespace tamvelo
