#include "support/TestProgram.h"

#include "Platform/BackgroundWork.h"
#include "support/QmlWarnings.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Deletions queued outside any event loop (a case's body, its teardown, its fixture's
// destructors) wait for a loop to run; processEvents alone never runs them. Left alone, one
// case's run inside the next case's first await, after the fixture, windows and engine they
// belonged to are gone, and the last case's never run at all. Each case's run as it ends.
void runQueuedDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class QueuedDeletionsPerCase final : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { runQueuedDeletions(); }
};

bool listingOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    return false;
}

}  // namespace

int tamvelo::test::runTestProgram(int argc, char** argv, void (*beforeApplication)()) {
    testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests without the test environment: never start Qt for that.
    if (listingOnly(argc, argv)) return RUN_ALL_TESTS();

    QTemporaryDir home;
    home.setAutoRemove(true);
    const std::string root = home.path().toStdString();
    for (const char* sub : {"/config", "/data", "/cache", "/runtime"}) {
        QDir().mkpath(QString::fromStdString(root + sub));
    }
    QFile::setPermissions(QString::fromStdString(root + "/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Only the keychain tests run inside their own session bus; everyone else gets none.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);

    if (beforeApplication) beforeApplication();
    failTestsOnQmlWarnings();
    QGuiApplication app(argc, argv);
    // The owner of the background jobs, as the program's main makes it: it goes (waiting for
    // what still runs) before the application object.
    tamvelo::BackgroundWork backgroundWork;
    QCoreApplication::setOrganizationName(QStringLiteral("Tamvelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamvelo"));
    testing::UnitTest::GetInstance()->listeners().Append(new QueuedDeletionsPerCase);
    const int result = RUN_ALL_TESTS();
    // The last test's tasks, cancelled as their owners went, are woken through posted work:
    // they end before the application, and the work it still holds, goes. Qt is then torn down
    // as in the program, so a heap written after its free or a leak still fails the run.
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        runQueuedDeletions();
    }
    return result;
}
