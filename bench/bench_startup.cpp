// Start-up time of the application: from starting the `tamvelo` process to the first frame of
// its first window (the launch screen), as the median of 5 runs after one warm-up run that
// warms the disk and the program's caches. Uses the X display in DISPLAY when there is one, else the offscreen
// platform. Last output line: first_frame_ms=<median>.
#include "BenchSize.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const int kRuns = tamvelo::bench::sized(5, 1);

// Milliseconds to the first-frame line, or -1 when the program did not show a frame.
double timeOneStart(const QString& program, const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* sub : {"config", "data", "cache", "runtime"}) QDir(home.path()).mkpath(sub);
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    env.insert("TAMVELO_FIRST_FRAME_MARKER", "1");
    if (!env.contains("DISPLAY")) env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    app.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    app.start(program, {});
    double elapsed = -1;
    QByteArray output;
    while (app.waitForReadyRead(20000)) {
        output += app.readAllStandardOutput();
        if (output.contains("first-frame")) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    app.terminate();
    if (!app.waitForFinished(5000)) {
        app.kill();
        app.waitForFinished(5000);
    }
    return elapsed;
}

// The program reads its configuration beside itself. A missing public key stops it at start,
// so it runs from a folder of its own whose Info.plist carries a key; the backend address
// points at a closed loopback port, as the first frame needs no backend.
QString stagedProgram(const QString& program, const QTemporaryDir& home) {
    const QString folder = home.filePath("app");
    QDir().mkpath(folder);
    const QString staged = folder + "/tamvelo";
    if (::link(program.toLocal8Bit().constData(), staged.toLocal8Bit().constData()) != 0 &&
        !QFile::copy(program, staged))
        return {};
    QFile source(QFileInfo(program).dir().filePath("Info.plist"));
    if (!source.open(QIODevice::ReadOnly)) return {};
    QString plist = QString::fromUtf8(source.readAll());
    for (const auto& [key, value] : {std::pair{QStringLiteral("SUPABASE_URL"), QStringLiteral("http://127.0.0.1:9")},
                                     std::pair{QStringLiteral("SUPABASE_ANON_KEY"), QStringLiteral("startup-benchmark")}}) {
        const QRegularExpression entry(QStringLiteral("(<key>%1</key>\\s*<string>)[^<]*(</string>)").arg(key));
        plist.replace(entry, QStringLiteral("\\1") + value + QStringLiteral("\\2"));
    }
    QFile target(folder + "/Info.plist");
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    target.write(plist.toUtf8());
    return staged;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // One private home for all runs, so that the warm-up fills the caches a returning user
    // has (fonts, compiled shaders), as on a warm disk.
    QTemporaryDir home;
    const QString program = stagedProgram(
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TAMVELO_APP_PATH), home);
    if (timeOneStart(program, home) < 0) {  // warm-up
        std::fprintf(stderr, "bench_startup: %s showed no frame\n", qPrintable(program));
        return 1;
    }
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const double ms = timeOneStart(program, home);
        if (ms < 0) {
            std::fprintf(stderr, "bench_startup: run %d showed no frame\n", run + 1);
            return 1;
        }
        std::printf("run %d: %.1f ms\n", run + 1, ms);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("first_frame_ms=%.1f\n", times[kRuns / 2]);
    return 0;
}
