#pragma once
// Start-up diagnostics asked for through the environment, for the start-up benchmark and the
// screenshot test: TAMVELO_FIRST_FRAME_MARKER prints "first-frame <screen> pid=<pid>" when the window's first
// frame is on screen; TAMVELO_SCREENSHOT_DIR saves "<screen>.png" of each root screen once it
// has settled and prints "screenshot <screen>". Does nothing when neither is set.
// (TAMVELO_TEST_SIGN_IN_EMAIL/_NAME, read by the application and the web sign-in window, let a
// screenshot run sign in against the backend stand-in once "signIn" is captured.)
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

signals:
    // A picture of `screen` was saved.
    void captured(const QString& screen);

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
