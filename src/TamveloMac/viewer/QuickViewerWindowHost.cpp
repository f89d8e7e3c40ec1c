#include "TamveloMac/viewer/QuickViewerWindowHost.h"

#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationDisplayViewModel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace tamvelo {

namespace {

ViewerScreen viewerScreen(const QScreen& screen) { return ViewerScreen{screen.name(), screen.geometry()}; }

}  // namespace

QuickViewerWindowHost::QuickViewerWindowHost(QQmlEngine& engine, QUrl qmlDirectory, QObject* parent)
    : QObject(parent), m_engine(&engine), m_qmlDirectory(std::move(qmlDirectory)) {}

QuickViewerWindowHost::~QuickViewerWindowHost() {
    for (auto& [id, open] : m_windows) {
        delete open.window;
        delete open.display;
    }
}

std::vector<ViewerScreen> QuickViewerWindowHost::screens() const {
    std::vector<ViewerScreen> list;
    for (const QScreen* screen : QGuiApplication::screens()) list.push_back(viewerScreen(*screen));
    return list;
}

std::optional<ViewerScreen> QuickViewerWindowHost::mainScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    return viewerScreen(*primary);
}

QScreen* QuickViewerWindowHost::qScreen(const ViewerScreen& screen) const {
    for (QScreen* candidate : QGuiApplication::screens())
        if (candidate->name() == screen.name) return candidate;
    return QGuiApplication::primaryScreen();
}

QQuickWindow* QuickViewerWindowHost::create(const QString& file, const QVariantMap& properties) {
    if (!m_engine) return nullptr;
    QQmlComponent component(m_engine, m_qmlDirectory.resolved(QUrl(file)));
    QObject* object = component.createWithInitialProperties(properties);
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        qWarning("Viewer window %s could not be created: %s", qPrintable(file), qPrintable(component.errorString()));
        delete object;
    }
    return window;
}

ViewerWindowId QuickViewerWindowHost::openPresentationWindow(PresentViewerService& viewer, const ViewerScreen& screen) {
    const ViewerWindowId id = ++m_nextId;
    auto* display = new PresentationDisplayViewModel(viewer);
    QQuickWindow* window = create(QStringLiteral("viewer/PresentationWindow.qml"),
                                  {{QStringLiteral("display"), QVariant::fromValue<QObject*>(display)}});
    if (!window) {
        delete display;
        return id;
    }
    window->setScreen(qScreen(screen));
    window->setGeometry(screen.frame);
    window->show();
    window->raise();
    window->requestActivate();
    m_windows[id] = OpenWindow{window, display};
    return id;
}

void QuickViewerWindowHost::enterFullScreen(ViewerWindowId id) {
    if (QQuickWindow* open = window(id)) open->showFullScreen();
}

ViewerWindowId QuickViewerWindowHost::openPresenterWindow(PresentViewerService& viewer, const ViewerScreen& screen,
                                                          const QRect& frame, const QString& title,
                                                          const std::optional<QUrl>& content) {
    const ViewerWindowId id = ++m_nextId;
    QQuickWindow* window =
        create(QStringLiteral("viewer/PresenterWindow.qml"),
               {{QStringLiteral("viewer"), QVariant::fromValue<QObject*>(&viewer)},
                {QStringLiteral("title"), title},
                {QStringLiteral("usesPlaceholder"), !content.has_value()},
                {QStringLiteral("contentSource"), content.value_or(QUrl())}});
    if (!window) return id;
    window->setScreen(qScreen(screen));
    window->setGeometry(frame);
    window->show();
    window->raise();
    window->requestActivate();
    m_windows[id] = OpenWindow{window, nullptr};
    return id;
}

void QuickViewerWindowHost::closeWindow(ViewerWindowId id) {
    auto it = m_windows.find(id);
    if (it == m_windows.end()) return;
    it->second.window->close();
    it->second.window->deleteLater();
    if (it->second.display) it->second.display->deleteLater();
    m_windows.erase(it);
}

QQuickWindow* QuickViewerWindowHost::window(ViewerWindowId id) const {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.window;
}

PresentationDisplayViewModel* QuickViewerWindowHost::display(ViewerWindowId id) const {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.display;
}

}  // namespace tamvelo
