// The main window: the median time of a slide change in the ready state of a 300-slide deck
// with the thumbnail strip on screen, printed as slide_change_ms=<median>. The first frame of
// the signed-in window (first_frame_ms=, printed last) joins here with the window itself.
#include "ReadyStateSlideChange.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double slideChange = tamvelo::bench::readyStateSlideChangeMs();
    if (slideChange < 0) return 1;
    std::printf("slide_change_ms=%.2f\n", slideChange);
    std::fflush(stdout);
    return 0;
}
