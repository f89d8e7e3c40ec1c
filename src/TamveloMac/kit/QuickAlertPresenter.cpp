#include "TamveloMac/kit/QuickAlertPresenter.h"

#include "TamveloCore/L10nAccessors.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tamvelo {

QuickAlertPresenter::QuickAlertPresenter(QQmlEngine& engine, QUrl qmlDirectory, QObject* parent)
    : QObject(parent), m_engine(&engine), m_qmlDirectory(std::move(qmlDirectory)) {}

QuickAlertPresenter::~QuickAlertPresenter() { delete m_window; }

void QuickAlertPresenter::present(const AlertRequest& request, std::function<void(int)> chosen) {
    m_queue.push_back(Pending{request, std::move(chosen)});
    if (m_queue.size() == 1) showFront();
}

QString QuickAlertPresenter::title() const { return m_queue.empty() ? QString() : m_queue.front().request.title; }
QString QuickAlertPresenter::message() const { return m_queue.empty() ? QString() : m_queue.front().request.message; }

QStringList QuickAlertPresenter::buttons() const {
    if (m_queue.empty()) return {};
    const QStringList& named = m_queue.front().request.buttons;
    return named.isEmpty() ? QStringList{L10n::Common::ok()} : named;
}

QString QuickAlertPresenter::style() const {
    if (m_queue.empty()) return {};
    switch (m_queue.front().request.style) {
    case AlertRequest::Style::informational: return QStringLiteral("informational");
    case AlertRequest::Style::critical: return QStringLiteral("critical");
    case AlertRequest::Style::warning: break;
    }
    return QStringLiteral("warning");
}

void QuickAlertPresenter::choose(int index) {
    if (m_queue.empty()) return;
    const int count = int(buttons().size());
    if (index < 0 || index >= count) index = count - 1;
    Pending answered = std::move(m_queue.front());
    m_queue.pop_front();
    // The answer may present the next alert itself; the queue is in order before it runs.
    if (m_queue.empty()) {
        if (m_window) m_window->hide();
        emit alertChanged();
    } else {
        showFront();
    }
    if (answered.chosen) answered.chosen(index);
}

void QuickAlertPresenter::showFront() {
    emit alertChanged();
    if (!m_window) m_window = createWindow();
    if (!m_window) {
        choose(-1);  // nobody can answer: the alert is cancelled rather than left waiting
        return;
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

QQuickWindow* QuickAlertPresenter::createWindow() {
    if (!m_engine) return nullptr;
    QQmlComponent component(m_engine, m_qmlDirectory.resolved(QUrl(QStringLiteral("kit/AlertWindow.qml"))));
    QObject* object = component.createWithInitialProperties({{QStringLiteral("alerts"), QVariant::fromValue<QObject*>(this)}});
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        qWarning("Alert window could not be created: %s", qPrintable(component.errorString()));
        delete object;
    }
    return window;
}

}  // namespace tamvelo
