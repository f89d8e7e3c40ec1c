// A live audience session on a private stand-in, over loopback: one presenter following its
// hand queue, 300 viewers joined by the session's code (each an account of its own, with its own
// client and realtime connection, coming from a loopback address of its own through a source
// relay), each raising and then lowering a hand once, one after the other. Latency is
// from the viewer's call to the moment the presenter's queue shows the change. Prints
// viewers=, changes=, hand_p50_ms=, hand_p99_ms= and, last, hand_p95_ms=<value>.
#include "BenchProgram.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/ViewerSessionService.h"

#include "BackendClient/BackendClient.h"
#include "BenchSize.h"
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "support/AwaitTask.h"
#include "support/SourceRelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace tamvelo;

namespace {

const int kViewers = bench::sized(300, 3);
constexpr int kSignInBatch = 25;

struct Participant {
    std::unique_ptr<test::SourceRelay> relay;
    // Its own network access: the sign-in page's form token lives in a cookie.
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<BackendClient> client;
    QUuid userId;
    std::unique_ptr<ViewerSessionService> session;
    std::unique_ptr<HandRaisingService> hands;
};

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

std::unique_ptr<BackendClient> makeClient(const QUrl& url, const bench::StandIn& standIn, QNetworkAccessManager& network) {
    BackendClientOptions options;
    options.network = &network;
    return std::make_unique<BackendClient>(url, standIn.anonKey, options);
}

QCoro::Task<> signInAndJoin(Participant& viewer, QString email, QString code) {
    const AuthSession session = co_await bench::signIn(*viewer.client, *viewer.network, email);
    viewer.userId = session.user.id;
    viewer.session = std::make_unique<ViewerSessionService>(*viewer.client);
    viewer.hands = std::make_unique<HandRaisingService>(*viewer.client);
    co_await viewer.session->join(code, QStringLiteral("macos"));
    if (!viewer.session->isJoined()) throw std::runtime_error("a viewer could not join: " + viewer.session->errorText().toStdString());
}

bool queueHasRaisedHandOf(const HandRaisingService& hands, const QUuid& userId) {
    for (const RaisedHandDTO& hand : hands.queue())
        if (hand.userId == userId && hand.status == HandRaiseStatus::raised) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*.info=false"));
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        // The viewers are new accounts that all sign up within a minute.
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"),
                     {QStringLiteral("--sign-ups-per-second"), QStringLiteral("1000")});
        QNetworkAccessManager network;
        const auto presenterClient = makeClient(QUrl(standIn.url), standIn, network);
        const AuthSession presenter =
            test::awaitTask(bench::signIn(*presenterClient, network, QStringLiteral("live-presenter@example.com")));
        PresentationDTO::Insert deck;
        deck.userId = presenter.user.id;
        deck.name = QStringLiteral("Live bench deck");
        deck.sourceFormat = SourceFormatDTO::pdf;
        const PresentationDTO created = test::awaitTask(PresentationsRepository(*presenterClient).create(deck));
        LiveSessionRepository repository(*presenterClient);
        const auto [session, code] = test::awaitTask(repository.createSessionWithCode(
            {created.id, presenter.user.id, created.name, 20, true, true}));

        ViewerSessionService presenterSession(*presenterClient);
        HandRaisingService queue(*presenterClient);
        test::awaitTask(presenterSession.subscribeAsPresenter(session));
        test::awaitTask(queue.subscribe(session.id));
        if (queue.error()) throw std::runtime_error("the presenter's queue could not subscribe");

        std::vector<Participant> viewers(kViewers);
        for (int start = 0; start < kViewers; start += kSignInBatch) {
            std::vector<QCoro::Task<>> joins;
            for (int i = start; i < std::min(kViewers, start + kSignInBatch); ++i) {
                viewers[i].relay = std::make_unique<test::SourceRelay>(bench::crowdAddress(i), QUrl(standIn.url));
                viewers[i].network = std::make_unique<QNetworkAccessManager>();
                viewers[i].client = makeClient(viewers[i].relay->url(), standIn, *viewers[i].network);
                joins.push_back(signInAndJoin(viewers[i], QStringLiteral("live-viewer-%1@example.com").arg(i), code));
            }
            for (auto& join : joins) test::awaitTask(std::move(join));
        }
        if (!spinUntil([&] { return presenterSession.participantCount() == kViewers; }, 60000))
            throw std::runtime_error("the presenter did not count every viewer");

        // The moment the presenter's queue first shows the change waited for.
        std::function<bool()> awaited;
        QElapsedTimer clock;
        qint64 seenAt = -1;
        QObject::connect(&queue, &HandRaisingService::stateChanged, [&] {
            if (seenAt < 0 && awaited && awaited()) seenAt = clock.nsecsElapsed();
        });
        std::vector<double> latencies;
        clock.start();
        for (Participant& viewer : viewers) {
            for (const bool raising : {true, false}) {
                const QUuid user = viewer.userId;
                awaited = [&queue, user, raising] { return queueHasRaisedHandOf(queue, user) == raising; };
                seenAt = -1;
                const qint64 calledAt = clock.nsecsElapsed();
                QCoro::Task<> call = raising ? viewer.hands->raiseHand(session.id, std::nullopt, QStringLiteral("macos"))
                                             : viewer.hands->lowerHand(session.id);
                if (!spinUntil([&] { return seenAt >= 0; }, 10000))
                    throw std::runtime_error("the presenter's queue missed a change");
                test::awaitTask(std::move(call));
                if (viewer.hands->error()) throw std::runtime_error("a hand request failed");
                latencies.push_back(double(seenAt - calledAt) / 1e6);
            }
        }
        awaited = nullptr;
        std::printf("viewers=%d\nchanges=%zu\nhand_p50_ms=%.2f\nhand_p99_ms=%.2f\nhand_p95_ms=%.2f\n", kViewers,
                    latencies.size(), bench::percentile(latencies, 50), bench::percentile(latencies, 99),
                    bench::percentile(latencies, 95));
        std::fflush(stdout);
        test::awaitTask(queue.unsubscribe());
        test::awaitTask(presenterSession.unsubscribePresenter());
        for (Participant& viewer : viewers) test::awaitTask(viewer.session->leave());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_live_session: %s\n", error.what());
        return 1;
    }
    return 0;
}
