// The cloud ingestion of a 100-page 1080p PDF into a private stand-in started for this run:
// every page drawn with the viewer's renderer, encoded, its thumbnail cached, source, slide
// images and thumbnails uploaded and the slide rows created. In the same run the baseline
// draws the same pages at the same pixel size into JPEG files with `pdftoppm -jpeg`, the two
// taking turns for 3 rounds. Prints ingest_s=, baseline_s= (medians), peak_rss_mb= (after
// the first ingestion) and, last, ratio=<ingest/baseline, the median of the rounds' ratios>.
#include "BenchProgram.h"
#include "BackendClient/BackendClient.h"
#include "BenchSize.h"
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "Platform/ManualClock.h"
#include "Platform/ManualNetworkPathSource.h"
#include "Platform/MemoryKeychain.h"
#include "TamveloCore/NetworkMonitor.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloMac/sync/CloudIngestionService.h"
#include "TamveloMac/sync/IngestionSlideRenderer.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"
#include "support/AwaitTask.h"
#include "support/TestPdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace tamvelo;

namespace {

const int kPages = bench::sized(100, 3);
const int kRounds = bench::sized(3, 1);

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double baselineSeconds(const QString& pdf, const QString& outputDirectory) {
    QDir().mkpath(outputDirectory);
    QProcess pdftoppm;
    QElapsedTimer timer;
    timer.start();
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-jpeg"), QStringLiteral("-scale-to-x"), QStringLiteral("1920"),
                    QStringLiteral("-scale-to-y"), QStringLiteral("1080"), pdf, outputDirectory + QStringLiteral("/page")});
    if (!pdftoppm.waitForFinished(600000) || pdftoppm.exitStatus() != QProcess::NormalExit || pdftoppm.exitCode() != 0)
        throw std::runtime_error("pdftoppm failed (poppler-utils installed?)");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (QDir(outputDirectory).entryList({QStringLiteral("*.jpg")}, QDir::Files).size() != kPages)
        throw std::runtime_error("pdftoppm wrote the wrong number of pages");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*.debug=false\ncom.tamvelo.*.info=false"));
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"));
        QNetworkAccessManager network;
        BackendClientOptions options;
        options.network = &network;
        BackendClient client(QUrl(standIn.url), standIn.anonKey, options);
        test::awaitTask(bench::signIn(client, network, QStringLiteral("ingest-bench@example.com")));

        const QString pdf = scratch.path() + QStringLiteral("/deck.pdf");
        if (!test::writeSlideDeckPdf(pdf, kPages)) throw std::runtime_error("could not write the PDF");
        MemoryKeychain keychain;
        ManualClock queueClock;
        LocalCacheManager cache(scratch.path() + QStringLiteral("/Tamvelo/Cache"), keychain);
        PendingOperationsQueue queue(scratch.path() + QStringLiteral("/Tamvelo/pending_operations.json"), queueClock);
        const auto newDeck = [&] {
            TamveloPresentation deck;
            deck.id = QUuid::createUuid();
            deck.name = QStringLiteral("Benchmark deck");
            deck.sourceURL = QUrl::fromLocalFile(pdf);
            deck.createdAt = QDateTime::currentDateTimeUtc();
            for (int n = 1; n <= kPages; ++n)
                deck.slides.push_back(TamveloSlide{QUuid::createUuid(), n, {}, {}, {}, {}});
            return deck;
        };
        // One whole ingestion of a fresh presentation, in seconds.
        const auto ingestOnce = [&] {
            const TamveloPresentation deck = newDeck();
            CloudIngestionService service(client, cache, queue,
                                          std::make_unique<NetworkMonitor>(std::make_unique<ManualNetworkPathSource>()));
            QElapsedTimer timer;
            timer.start();
            service.ingest(deck, QUrl::fromLocalFile(pdf));
            test::awaitTask(service.activeTask(deck.id).finished());
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            if (service.stateName() != QStringLiteral("synced"))
                throw std::runtime_error(
                    ("ingestion ended " + service.stateName() + ": " + service.failureMessage()).toStdString());
            const auto rows = test::awaitTask(SlidesRepository(client).fetchSlides(*service.lastSyncedPresentationId()));
            if (rows.size() != kPages || !rows.last().fullImagePath || !rows.last().thumbnailPath)
                throw std::runtime_error("the backend does not hold every slide");
            return seconds;
        };

        // Ingestion and baseline take turns (their order alternating), so load from other work
        // on the machine falls on both alike; the ratio is the median of the rounds' ratios.
        std::vector<double> ingests, baselines, ratios;
        double peak = 0;
        for (int round = 0; round < kRounds; ++round) {
            const QString out = scratch.path() + QStringLiteral("/baseline%1").arg(round);
            double ingest = 0, baseline = 0;
            if (round % 2 == 0) {
                ingest = ingestOnce();
                if (round == 0) peak = peakResidentMegabytes();
                baseline = baselineSeconds(pdf, out);
            } else {
                baseline = baselineSeconds(pdf, out);
                ingest = ingestOnce();
            }
            ingests.push_back(ingest);
            baselines.push_back(baseline);
            ratios.push_back(ingest / baseline);
        }
        const TamveloPresentation deck = newDeck();

        // The drawing and encoding alone, to tell it from the uploads in the figures.
        QElapsedTimer timer;
        timer.start();
        auto rendering = [&]() -> QCoro::Task<> {
            AsyncStream<TamveloSlide> stream = IngestionSlideRenderer::render(pdf, deck.slides);
            while (const auto slide = co_await stream.next()) {
            }
        };
        test::awaitTask(rendering());
        const double render = double(timer.nsecsElapsed()) / 1e9;

        std::printf("pages=%d\nrounds=%d\nrender_s=%.3f\ningest_s=%.3f\nbaseline_s=%.3f\npeak_rss_mb=%.1f\nratio=%.3f\n",
                    kPages, kRounds, render, bench::median(ingests), bench::median(baselines), peak,
                    bench::median(ratios));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_ingest: %s\n", error.what());
        return 1;
    }
    return 0;
}
