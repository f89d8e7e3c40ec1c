// The library's three heaviest reads for one user with 10,000 presentations and 2,000 scripts
// on a private stand-in started for this run: the whole active presentation list, a
// "search_presentations" call for one word, and one presentation's 200 slides, 50 times each.
// Prints list_ms=, search_ms=, slides_ms= (medians) and, last, worst_ms=<largest median>.
#include "BenchProgram.h"
#include "BenchSize.h"
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/SlidesRepository.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace tamvelo;

namespace {

const int kRuns = bench::sized(50, 2);
const int kPresentations = bench::sized(10'000, 100);  // every tenth mentions the roadmap
const int kScripts = bench::sized(2'000, 20);
const int kSlides = bench::sized(200, 20);

// The user's library, written straight into the database: building it through the gateway
// would only measure the set-up.
QUuid seedLibrary(const QString& connection, const QUuid& userId) {
    PGconn* db = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(db));
    const QByteArray id = userId.toString(QUuid::WithoutBraces).toUtf8();
    const char* values[] = {id.constData()};
    const QByteArray statements[] = {
        // Every tenth deck mentions the roadmap; opening times spread over the last months.
        "INSERT INTO public.presentations (user_id, name, description, source_format, last_accessed_at) "
        "SELECT $1::uuid, 'Deck ' || g || CASE WHEN g % 10 = 0 THEN ' roadmap review' ELSE ' quarterly update' END, "
        "'Slides for meeting ' || g, 'pdf', now() - make_interval(mins => g) FROM generate_series(1, " +
            QByteArray::number(kPresentations) + ") g",
        "INSERT INTO public.scripts (user_id, name, content, settings) "
        "SELECT $1::uuid, 'Script ' || g, repeat('word ', 200), '{\"scroll_speed\": 1.0, \"font_size_pt\": 48, "
        "\"font_family\": \"SF Pro Display\", \"background_color\": \"#0A0A0B\", \"text_color\": \"#FAFAFA\", "
        "\"highlight_color\": \"#FDE047\", \"line_spacing\": 1.5, \"margin_px\": 40, \"mirror_horizontal\": false, "
        "\"mirror_vertical\": false, \"highlight_current_line\": true, \"voice_activated\": false, "
        "\"countdown_seconds\": 3}'::jsonb FROM generate_series(1, " + QByteArray::number(kScripts) + ") g",
        "INSERT INTO public.slides (presentation_id, slide_number, title, notes, thumbnail_path, full_image_path) "
        "SELECT p.id, g, 'Slide ' || g, 'Notes for slide ' || g, 'thumbs/' || g || '.jpg', 'slides/' || g || '.jpg' "
        "FROM (SELECT id FROM public.presentations WHERE user_id = $1::uuid AND name = 'Deck 1 quarterly update') p, "
        "generate_series(1, " + QByteArray::number(kSlides) + ") g",
        "ANALYZE",
    };
    for (const QByteArray& sql : statements) {
        PGresult* result = PQexecParams(db, sql.constData(), sql == "ANALYZE" ? 0 : 1, nullptr, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        if (!ok) throw std::runtime_error(message);
    }
    PGresult* deck = PQexecParams(db, "SELECT id FROM public.presentations WHERE user_id = $1::uuid AND name = 'Deck 1 quarterly update'",
                                  1, nullptr, values, nullptr, nullptr, 0);
    const QUuid deckId(QString::fromUtf8(PQgetvalue(deck, 0, 0)));
    PQclear(deck);
    PQfinish(db);
    return deckId;
}

// Runs `read` kRuns times after one warm-up run and gives the median time; `expected` checks
// each answer's size.
template <typename Read>
double measure(Read read, qsizetype expected) {
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i <= kRuns; ++i) {
        timer.start();
        const qsizetype rows = read();
        if (i > 0) times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (rows != expected) throw std::runtime_error("a read answered with the wrong number of rows");
    }
    return bench::median(times);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    // One line per read would measure the terminal, not the library.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*.info=false"));
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"));
        QNetworkAccessManager network;
        BackendClientOptions options;
        options.network = &network;
        BackendClient client(QUrl(standIn.url), standIn.anonKey, options);
        const AuthSession session = test::awaitTask(bench::signIn(client, network, QStringLiteral("library-bench@example.com")));
        const QUuid deckId = seedLibrary(standIn.databaseConnection, session.user.id);

        PresentationsRepository presentations(client);
        SlidesRepository slides(client);
        const double list = measure([&] { return test::awaitTask(presentations.fetchAll()).size(); }, kPresentations);
        const double search = measure(
            [&] { return test::awaitTask(presentations.search(QStringLiteral("roadmap"))).size(); }, kPresentations / 10);
        const double slideList = measure([&] { return test::awaitTask(slides.fetchSlides(deckId)).size(); }, kSlides);
        std::printf("presentations=%d\nscripts=%d\nruns=%d\nlist_ms=%.3f\nsearch_ms=%.3f\nslides_ms=%.3f\n"
                    "worst_ms=%.3f\n",
                    kPresentations, kScripts, kRuns, list, search, slideList, std::max({list, search, slideList}));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_library: %s\n", error.what());
        return 1;
    }
    return 0;
}
