// Entry point of the test programs that show web pages: Qt WebEngine is set up before the
// application object, as the program does, and as root it runs without its sandbox.
#include "support/TestProgram.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    return tamvelo::test::runTestProgram(argc, argv, [] {
        if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        QtWebEngineQuick::initialize();
    });
}
