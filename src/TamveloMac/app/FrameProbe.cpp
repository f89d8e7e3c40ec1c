#include "TamveloMac/app/FrameProbe.h"

#include "TamveloMac/app/RootViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace tamvelo {

namespace {

void printLine(const QByteArray& line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// A root screen cross-fades in over 0.3 s; its picture is taken after that.
constexpr int kSettleMs = 600;

}  // namespace

FrameProbe::FrameProbe(QQuickWindow& window, RootViewModel& root, std::function<void()> onFirstFrame,
                       QObject* parent)
    : QObject(parent), m_window(window), m_root(root), m_onFirstFrame(std::move(onFirstFrame)) {
    m_printMarker = !qEnvironmentVariableIsEmpty("TAMVELO_FIRST_FRAME_MARKER");
    m_screenshotDir = qEnvironmentVariable("TAMVELO_SCREENSHOT_DIR");
    // frameSwapped comes from the render thread; the work belongs on the GUI thread.
    connect(&m_window, &QQuickWindow::frameSwapped, this, &FrameProbe::firstFrame, Qt::QueuedConnection);
    if (!m_screenshotDir.isEmpty()) {
        connect(&m_root, &RootViewModel::screenChanged, this,
                [this] { QTimer::singleShot(kSettleMs, this, &FrameProbe::capture); });
    }
}

void FrameProbe::firstFrame() {
    if (m_seenFirstFrame) return;
    m_seenFirstFrame = true;
    disconnect(&m_window, &QQuickWindow::frameSwapped, this, &FrameProbe::firstFrame);
    if (m_printMarker) {
        printLine("first-frame " + m_root.screenName().toUtf8() + " pid=" +
                  QByteArray::number(QCoreApplication::applicationPid()));
    }
    if (!m_screenshotDir.isEmpty()) capture();
    if (m_onFirstFrame) m_onFirstFrame();
}

void FrameProbe::capture() {
    const QString screen = m_root.screenName();
    if (m_captured.contains(screen)) return;
    m_captured.insert(screen);
    const QImage image = m_window.grabWindow();
    const QString path = QDir(m_screenshotDir).filePath(screen + QStringLiteral(".png"));
    if (image.isNull() || !image.save(path)) return;
    printLine("screenshot " + screen.toUtf8());
    emit captured(screen);
}

}  // namespace tamvelo
