// 1,000 TVL calls from the bridge service into the test deck and back (a notes query: the
// request goes into the page's world, the deck answers through the relay, the isolated world's
// channel and the message gate). Runs offscreen; prints call_p50_ms and, last, call_p95_ms.
#include "BenchProgram.h"
#include "BenchSize.h"
#include "TamveloBrowser/TVLBridgeService.h"
#include "TamveloBrowser/WebEnginePage.h"
#include "TamveloBrowser/WebViewService.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

using namespace tamvelo;

const int kCalls = bench::sized(1000, 10);

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QCoro::Task<> run(TVLBridgeService& bridge, std::vector<double>& samples, bool& done) {
    for (int i = 0; i < kCalls; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto notes = co_await bridge.requestNotes(1 + i % 5);
        samples.push_back(timer.nsecsElapsed() / 1e6);
        if (!notes) std::fprintf(stderr, "call %d had no answer\n", i);
    }
    done = true;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * (values.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", home.path().toUtf8().constData(), 1);
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last

    QHttpServer server;
    server.route(QStringLiteral("/<arg>"), [](const QString& name) {
        const QString path = QStringLiteral(TAMVELO_BROWSER_PAGES "/") + name;
        if (name.contains(QLatin1String("..")) || !QFile::exists(path))
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
        return QHttpServerResponse::fromFile(path);
    });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    if (!port) return 1;

    QQmlEngine engine;
    {
        WebViewService service(engine);
        service.load(QUrl(QStringLiteral("http://127.0.0.1:%1/tvl-deck.html").arg(port)));
        if (!waitFor([&] { return service.tvlBridge() && service.tvlBridge()->isConnected(); }, 60000)) {
            std::fprintf(stderr, "the deck did not connect\n");
            return 1;
        }
        std::vector<double> samples;
        bool done = false;
        auto task = run(*service.tvlBridge(), samples, done);
        if (!waitFor([&] { return done; }, 300000)) return 1;
        std::printf("calls=%zu\n", samples.size());
        std::printf("call_p50_ms=%.3f\n", percentile(samples, 0.50));
        std::printf("call_p95_ms=%.3f\n", percentile(samples, 0.95));
        std::fflush(stdout);
    }
    return 0;
}
