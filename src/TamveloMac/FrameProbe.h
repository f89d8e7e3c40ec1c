#pragma once
// Start-up diagnostics asked for through the environment, for the start-up benchmark and the
// screenshot test: TAMVELO_FIRST_FRAME_MARKER prints "first-frame <screen> pid=<pid>" when the window's first
// frame is on screen; TAMVELO_SCREENSHOT_DIR saves "<screen>.png" of each root screen once it
// has settled and prints "screenshot <screen>". Does nothing when neither is set.
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QQuickWindow;

namespace tamvelo {

class RootViewModel;

class FrameProbe : public QObject {
    Q_OBJECT
public:
    // `onFirstFrame` runs once, after the first frame has been shown (and captured).
    FrameProbe(QQuickWindow& window, RootViewModel& root, std::function<void()> onFirstFrame,
               QObject* parent = nullptr);

private:
    void firstFrame();
    void capture();

    QQuickWindow& m_window;
    RootViewModel& m_root;
    std::function<void()> m_onFirstFrame;
    bool m_printMarker = false;
    QString m_screenshotDir;
    QSet<QString> m_captured;
    bool m_seenFirstFrame = false;
};

}  // namespace tamvelo
