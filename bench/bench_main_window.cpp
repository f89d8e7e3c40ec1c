// Start-up of the signed-in main window: from starting the `tamvelo` process to the first frame
// that shows the main window with its library loaded, for a user with 5,000 presentations that
// are served from the local cache (the backend is stopped after a warm-up run filled the
// cache). The median of 5 runs. Runs offscreen inside a keyring of its own (the session and the
// cache key live there), started through tests/support/with-keyring.sh.
// Output, one name=value per line; first_frame_ms=<median> is always the last line.
#include "BenchProgram.h"
#include "BackendClient/BackendClient.h"
#include "BackendClient/KeychainSessionStorage.h"
#include "BenchSize.h"
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "ReadyStateSlideChange.h"
#include "TamveloData/ApplicationKeychainNames.h"
#include "TamveloMac/app/SharedBackendClient.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace tamvelo;

namespace {

const int kRuns = bench::sized(5, 1);
const int kPresentations = bench::sized(5000, 50);

void seedPresentations(const QString& connection, const QUuid& userId) {
    PGconn* db = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(db));
    const QByteArray id = userId.toString(QUuid::WithoutBraces).toUtf8();
    const QByteArray count = QByteArray::number(kPresentations);
    const char* values[] = {id.constData(), count.constData()};
    PGresult* result = PQexecParams(
        db,
        "INSERT INTO public.presentations (user_id, name, description, source_format, last_accessed_at) "
        "SELECT $1::uuid, 'Deck ' || g, 'Slides for meeting ' || g, 'pdf', now() - make_interval(mins => g) "
        "FROM generate_series(1, $2::int) g",
        2, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(db);
    if (!ok) throw std::runtime_error(message);
}

// The program reads its configuration beside itself: a link to it in a folder of its own with
// an Info.plist that names the stand-in.
QString stagedProgram(const QDir& home, const QString& url, const QByteArray& anonKey) {
    const QString folder = home.filePath("app");
    QDir().mkpath(folder);
    const QString staged = folder + "/tamvelo";
    if (::link(TAMVELO_APP_PATH, staged.toLocal8Bit().constData()) != 0 && !QFile::copy(TAMVELO_APP_PATH, staged))
        throw std::runtime_error("cannot stage the program");
    QFile source(QFileInfo(QStringLiteral(TAMVELO_APP_PATH)).dir().filePath("Info.plist"));
    if (!source.open(QIODevice::ReadOnly)) throw std::runtime_error("no Info.plist beside the program");
    QString plist = QString::fromUtf8(source.readAll());
    for (const auto& [key, value] : {std::pair{QStringLiteral("SUPABASE_URL"), url},
                                     std::pair{QStringLiteral("SUPABASE_ANON_KEY"), QString::fromUtf8(anonKey)}}) {
        const QRegularExpression entry(QStringLiteral("(<key>%1</key>\\s*<string>)[^<]*(</string>)").arg(key));
        plist.replace(entry, QStringLiteral("\\1") + value.toHtmlEscaped() + QStringLiteral("\\2"));
    }
    QFile target(folder + "/Info.plist");
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write Info.plist");
    target.write(plist.toUtf8());
    return staged;
}

// Milliseconds from the start to the main window's frame with the loaded library, and how many
// presentations it held; -1 when no such frame came.
std::pair<double, int> timeOneStart(const QString& program, const QDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("TAMVELO_MAIN_FRAME_MARKER", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0) env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QProcess app;
    app.setProcessEnvironment(env);
    app.setStandardErrorFile(home.filePath("app.log"));
    QElapsedTimer clock;
    clock.start();
    app.start(program, {});
    app.waitForStarted(10000);
    std::pair<double, int> outcome{-1, 0};
    QByteArray output;
    const QRegularExpression marker("main-frame presentations=(\\d+)");
    // The warm-up run also caches every presentation, which takes a while.
    QDeadlineTimer deadline(300000);
    while (!deadline.hasExpired() && app.state() == QProcess::Running) {
        if (!app.waitForReadyRead(1000)) continue;
        output += app.readAllStandardOutput();
        const auto match = marker.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            outcome = {double(clock.nsecsElapsed()) / 1e6, match.captured(1).toInt()};
            break;
        }
    }
    app.terminate();
    if (!app.waitForFinished(10000)) {
        app.kill();
        app.waitForFinished(5000);
    }
    return outcome;
}

int runInsideKeyring() {
    QTemporaryDir scratch;
    const QDir home(scratch.path());
    for (const char* sub : {"config/Tamvelo", "data", "cache"}) QDir(home.path()).mkpath(sub);
    // A returning user: onboarding done.
    QFile defaults(home.filePath("config/Tamvelo/Tamvelo.conf"));
    if (!defaults.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the preferences");
    defaults.write("[General]\nhasCompletedOnboarding=true\n");
    defaults.close();

    auto standIn = std::make_unique<bench::StandIn>();
    bench::start(*standIn, home.filePath("backend"));
    const QString program = stagedProgram(home, standIn->url, standIn->anonKey);
    {
        // Signed in the way the application keeps it: the session in this keyring.
        QNetworkAccessManager network;
        BackendClientOptions options;
        options.network = &network;
        options.sessionStorage = std::make_shared<KeychainSessionStorage>(
            SharedBackend::keychain(), QString::fromLatin1(ApplicationKeychainNames::kSessionService));
        options.storageKey = QString::fromLatin1(ApplicationKeychainNames::kSessionKey);
        BackendClient client(QUrl(standIn->url), standIn->anonKey, options);
        const AuthSession session = test::awaitTask(bench::signIn(client, network, QStringLiteral("window-bench@example.com")));
        seedPresentations(standIn->databaseConnection, session.user.id);
    }
    // The warm-up run loads the library from the backend into the cache; then the backend goes.
    const auto warm = timeOneStart(program, home);
    if (warm.second != kPresentations) {
        QFile log(home.filePath("app.log"));
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error("the warm-up run did not show the library:\n" + log.readAll().right(3000).toStdString());
    }
    standIn.reset();

    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const auto [ms, shown] = timeOneStart(program, home);
        if (ms < 0 || shown != kPresentations) {
            QFile log(home.filePath("app.log"));
            log.open(QIODevice::ReadOnly);
            throw std::runtime_error("a run did not show the cached library (" + std::to_string(shown) + " shown):\n" +
                                     log.readAll().right(3000).toStdString());
        }
        runs.push_back(ms);
    }
    std::printf("presentations=%d\nruns=%d\nwarm_up_ms=%.1f\n", kPresentations, kRuns, warm.first);
    const double slideChange = bench::readyStateSlideChangeMs(bench::sized(300, 10), bench::sized(61, 3));
    if (slideChange < 0) throw std::runtime_error("the ready state's slide change could not be timed");
    std::printf("slide_change_ms=%.2f\n", slideChange);
    std::printf("first_frame_ms=%.1f\n", bench::median(runs));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Everything runs inside a keyring of its own: the program is started again through the
    // keyring wrapper, and passes on its output.
    if (qEnvironmentVariableIsEmpty("TAMVELO_BENCH_IN_KEYRING")) {
        QCoreApplication app(argc, argv);
        QProcess inner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAMVELO_BENCH_IN_KEYRING", "1");
        inner.setProcessEnvironment(env);
        inner.setProcessChannelMode(QProcess::ForwardedChannels);
        inner.start(QStringLiteral(TAMVELO_KEYRING_WRAPPER), {QCoreApplication::applicationFilePath()});
        if (!inner.waitForStarted(10000)) return 1;
        inner.waitForFinished(-1);
        return inner.exitCode();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    try {
        return runInsideKeyring();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_main_window: %s\n", error.what());
        return 1;
    }
}
