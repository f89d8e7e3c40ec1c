#include "TamveloMac/mainwindow/MainWindowFrameProbe.h"

#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"

#include <QQuickWindow>
#include <cstdio>

namespace tamvelo {

MainWindowFrameProbe::MainWindowFrameProbe(QQuickWindow& window, MacMainViewState& state, QObject* parent)
    : QObject(parent), m_window(window), m_state(state) {
    if (qEnvironmentVariableIsEmpty("TAMVELO_MAIN_FRAME_MARKER")) return;
    connect(&m_state, &MacMainViewState::changed, this, &MainWindowFrameProbe::check);
    connect(&m_state, &MacMainViewState::libraryViewModelChanged, this, &MainWindowFrameProbe::check);
    // frameSwapped comes from the render thread; the check belongs on the GUI thread.
    connect(&m_window, &QQuickWindow::frameSwapped, this, &MainWindowFrameProbe::frameShown, Qt::QueuedConnection);
}

void MainWindowFrameProbe::check() {
    if (m_armed || m_done) return;
    const LibraryViewModel* library = m_state.libraryViewModel();
    if (!library || library->lists().isLoading() || library->lists().presentations().isEmpty()) return;
    // The next frame is the first with the loaded library in it.
    m_armed = true;
    m_window.update();
}

void MainWindowFrameProbe::frameShown() {
    if (!m_armed || m_done) return;
    m_done = true;
    const QByteArray line = "main-frame presentations=" +
                            QByteArray::number(m_state.libraryViewModel() ? m_state.libraryViewModel()->lists().presentations().size() : 0) + '\n';
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
}

}  // namespace tamvelo
