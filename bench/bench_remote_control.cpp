// Remote control over the backend, end to end, on a private stand-in started for this run: the
// host starts a control session and drives the built-in viewer (a real PDF deck in QtPdf); a
// controller pairs with the session's code, joins its channel and sends 1,000 TVL requests one
// after the other, each timed from its send to the controller receiving its response.
// Prints requests=, request_p50_ms= and, last, request_p95_ms=<value>.
#include "BenchProgram.h"
#include "BackendClient/BackendClient.h"
#include "BackendClient/RealtimeChannel.h"
#include "BenchSize.h"
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/SystemClock.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/EdgeFunctionRequest.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/RemoteControlBroadcastEvent.h"
#include "TamveloDomain/TVLMethod.h"
#include "TamveloMac/remote/RemoteControlCoordinator.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include "support/AwaitTask.h"
#include "support/TestPdf.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <stdexcept>

using namespace tamvelo;

namespace {

const int kRequests = bench::sized(1000, 10);
const int kWarmUp = bench::sized(20, 2);
constexpr int kSlides = 20;
// The hub takes at most 100 messages a second from one connection (200 at once) and refuses
// the rest; requests are therefore sent no closer than this, like a controller in a person's
// hand, so that none is refused. Each is still timed from its own send.
constexpr qint64 kRequestSpacingNs = 15'000'000;

void spinUntil(const std::function<bool()>& done, int seconds, const char* what) {
    const QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        if (deadline.hasExpired()) throw std::runtime_error(what);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    // One line per request would measure the terminal, not the road.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*.debug=false\ncom.tamvelo.*.info=false"));
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"));
        QNetworkAccessManager network;
        BackendClientOptions options;
        options.network = &network;
        BackendClient hostClient(QUrl(standIn.url), standIn.anonKey, options);
        const AuthSession hostSession =
            test::awaitTask(bench::signIn(hostClient, network, QStringLiteral("remote-host@example.com")));
        BackendClient controllerClient(QUrl(standIn.url), standIn.anonKey, options);
        const AuthSession controllerSession =
            test::awaitTask(bench::signIn(controllerClient, network, QStringLiteral("remote-controller@example.com")));

        // The host: its deck in the backend and in the built-in viewer.
        PresentationDTO::Insert insert;
        insert.userId = hostSession.user.id;
        insert.name = QStringLiteral("Remote deck");
        insert.sourceFormat = SourceFormatDTO::pdf;
        const PresentationDTO row = test::awaitTask(PresentationsRepository(hostClient).create(insert));
        const QString pdf = scratch.path() + QStringLiteral("/deck.pdf");
        if (!test::writeSlideDeckPdf(pdf, kSlides)) throw std::runtime_error("could not write the PDF");

        SystemClock clock;
        FakeKeyEventPoster keys;
        FakeWorkspace workspace;
        auto viewerService = std::make_unique<PresentViewerService>(nullptr, nullptr, &clock);
        PresentViewerService& viewer = *viewerService;
        PresentationControlService control({keys, workspace, clock, {}, nullptr, {}, {}},
                                           std::make_unique<PresentViewerAdapter>(std::move(viewerService)));
        TamveloPresentation deck{row.id, row.name, SourceFormat::pdf, QUrl::fromLocalFile(pdf), {}, {},
                                 QDateTime::currentDateTimeUtc()};
        for (int i = 1; i <= kSlides; ++i) {
            deck.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, {}, {}});
            deck.setNotes(QStringLiteral("Talking points of slide %1").arg(i), i);
        }
        control.loadFromLibrary(deck);
        PresenterContentCoordinator content(control, hostClient);
        RemoteControlCoordinator coordinator(hostClient, control, &content, clock);
        test::awaitTask(coordinator.startSession(std::nullopt, std::nullopt, std::nullopt));
        const auto session = coordinator.activeSession();
        if (!session) throw std::runtime_error(("no session: " + coordinator.status().message).toStdString());

        // The controller pairs with the code and joins the session's channel.
        const EdgeFunctionResponse paired = test::awaitTask(EdgeFunctionRequest::send(
            network,
            EdgeFunctionRequest::make(controllerClient.url(), controllerClient.anonKey(), controllerSession.accessToken,
                                      QStringLiteral("presentation-control-pair")),
            QJsonDocument(QJsonObject{{QStringLiteral("pairingCode"), session->pairingCode},
                                      {QStringLiteral("deviceType"), QStringLiteral("web")},
                                      {QStringLiteral("displayName"), QStringLiteral("Bench controller")}})
                .toJson(QJsonDocument::Compact)));
        if (paired.status != 200) throw std::runtime_error("pairing failed: " + paired.body.toStdString());
        RealtimeChannelOptions channelOptions;
        channelOptions.isPrivate = true;
        auto channel = controllerClient.channel(session->channelTopic, channelOptions);
        test::awaitTask(channel->subscribe());

        std::map<QString, qint64> received;  // client request id -> nanoseconds at arrival
        QElapsedTimer clockOfRun;
        clockOfRun.start();
        auto responses = std::make_shared<AsyncStream<QJsonObject>>(channel->broadcastStream(RemoteControlBroadcastEvent::response));
        TaskHandle listener = startTask([responses, &received, &clockOfRun](CancellationToken token) -> QCoro::Task<> {
            while (auto message = co_await responses->next(token))
                received[message->value(QStringLiteral("payload")).toObject().value(QStringLiteral("clientRequestId")).toString()] =
                    clockOfRun.nsecsElapsed();
        });

        const QString grant = uuidText(session->controlGrantId);
        std::vector<double> times;
        qint64 lastSentAt = 0;
        for (int i = 0; i < kWarmUp + kRequests; ++i) {
            const QString requestId = QStringLiteral("bench-%1").arg(i);
            // Forward through the deck and back again, so every request moves the viewer.
            const QString method = (i / (kSlides - 1)) % 2 == 0 ? TVLMethod::next : TVLMethod::previous;
            const QJsonObject message{{QStringLiteral("controlGrantId"), grant},
                                      {QStringLiteral("clientRequestId"), requestId},
                                      {QStringLiteral("request"), QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                                                              {QStringLiteral("id"), i + 1},
                                                                              {QStringLiteral("method"), method}}}};
            if (i > 0) spinUntil([&] { return clockOfRun.nsecsElapsed() - lastSentAt >= kRequestSpacingNs; }, 10, "pacing");
            const qint64 sentAt = clockOfRun.nsecsElapsed();
            lastSentAt = sentAt;
            channel->send(RemoteControlBroadcastEvent::request, message);
            spinUntil([&] { return received.count(requestId) > 0; }, 10, "a response did not arrive");
            if (i >= kWarmUp) times.push_back(double(received[requestId] - sentAt) / 1e6);
        }
        listener.cancel();
        if (viewer.currentSlide() < 1) throw std::runtime_error("the viewer was not driven");
        test::awaitTask(coordinator.revokeSession());
        std::printf("requests=%d\nrequest_p50_ms=%.3f\nrequest_p95_ms=%.3f\n", kRequests, bench::median(times),
                    bench::percentile(times, 95));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_remote_control: %s\n", error.what());
        return 1;
    }
    return 0;
}
