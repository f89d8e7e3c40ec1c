#include "support/TestProgram.h"

#include "support/QmlWarnings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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
    QCoreApplication::setOrganizationName(QStringLiteral("Tamvelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamvelo"));
    const int result = RUN_ALL_TESTS();
    // The last test's tasks, cancelled as their owners went, are woken through posted work:
    // they run to their end here, where a fault in them still shows.
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The verdict is in: the program ends here without tearing Qt down. That teardown (its font
    // cache, the web engine, network threads ending) now and then aborted on a corrupt heap on a
    // loaded machine, after every test had passed, and no test checks anything in it.
    home.remove();
    std::fflush(nullptr);
    std::_Exit(result);
}
