#pragma once
// For the main window's start-up benchmark, asked for with TAMVELO_MAIN_FRAME_MARKER: prints
// "main-frame presentations=<n>" once the first frame is on screen that shows the signed-in
// main window with its library loaded (a load has ended with at least one presentation).
// Does nothing when the variable is not set.
#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace tamvelo {

class MacMainViewState;

class MainWindowFrameProbe : public QObject {
    Q_OBJECT
public:
    MainWindowFrameProbe(QQuickWindow& window, MacMainViewState& state, QObject* parent = nullptr);

private:
    void check();
    void frameShown();

    QQuickWindow& m_window;
    MacMainViewState& m_state;
    bool m_armed = false;
    bool m_done = false;
};

}  // namespace tamvelo
