#pragma once
// The built-in viewer's windows as Qt Quick windows: the audience window borderless on top
// of its screen, later full screen, and the presenter window as a floating normal window.
#include "TamveloServices/ViewerWindowHost.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <map>

class QQmlEngine;
class QQuickWindow;
class QScreen;

namespace tamvelo {

class PresentationDisplayViewModel;

class QuickViewerWindowHost final : public QObject, public ViewerWindowHost {
public:
    // Window views are loaded from `qmlDirectory` (the root of the application's views).
    QuickViewerWindowHost(QQmlEngine& engine, QUrl qmlDirectory, QObject* parent = nullptr);
    ~QuickViewerWindowHost() override;

    std::vector<ViewerScreen> screens() const override;
    std::optional<ViewerScreen> mainScreen() const override;
    ViewerWindowId openPresentationWindow(PresentViewerService& viewer, const ViewerScreen& screen) override;
    void enterFullScreen(ViewerWindowId window) override;
    ViewerWindowId openPresenterWindow(PresentViewerService& viewer, const ViewerScreen& screen, const QRect& frame,
                                       const QString& title, const std::optional<QUrl>& content) override;
    void closeWindow(ViewerWindowId window) override;

    // The open window of an id, or null.
    QQuickWindow* window(ViewerWindowId id) const;
    // What an audience window shows, or null for other windows.
    PresentationDisplayViewModel* display(ViewerWindowId id) const;

private:
    struct OpenWindow {
        QQuickWindow* window = nullptr;
        PresentationDisplayViewModel* display = nullptr;  // audience windows only
    };

    QScreen* qScreen(const ViewerScreen& screen) const;
    QQuickWindow* create(const QString& file, const QVariantMap& properties);

    // The application may release its engine first; nothing is loaded or removed after that.
    QPointer<QQmlEngine> m_engine;
    QUrl m_qmlDirectory;
    ViewerWindowId m_nextId = 0;
    std::map<ViewerWindowId, OpenWindow> m_windows;
};

}  // namespace tamvelo
