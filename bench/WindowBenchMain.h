#pragma once
// The entry of a benchmark that drives the real main window under GoogleTest: the test programs'
// environment (offscreen, private folders, no session bus) without GoogleTest's own report, so
// standard output carries the figures only, printed by `printFigures` after a run that passed.
#include "BenchProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace tamvelo::bench {

inline int runWindowBench(int argc, char** argv, const char* name, const std::function<void()>& printFigures) {
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    for (const char* sub : {"config", "data", "cache", "runtime"}) QDir(home.path()).mkpath(sub);
    QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.filePath("runtime").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    auto& listeners = testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    QGuiApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    QCoreApplication::setOrganizationName(QStringLiteral("Tamvelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamvelo"));
    // One line per read would measure the terminal, not the reads.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*.info=false"));
    if (RUN_ALL_TESTS() != 0) {
        std::fprintf(stderr, "%s: the run failed (see above)\n", name);
        return 1;
    }
    printFigures();
    return 0;
}

}  // namespace tamvelo::bench
