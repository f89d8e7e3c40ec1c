// A recipient's side of sharing on a private stand-in started for this run.
// open_shared_ms: a recipient opens a 100-slide deck shared with them and accepted, through
// their own client and the program's repositories: the presentation row (the active deck by
// id, not only the caller's own), its slide list, then slide 1's image downloaded from storage
// and decoded (thumbnails are not waited for).
// share_list_ms: the sharing service of a user with 500 shares (450 accepted, 50 invitations)
// and 300 contacts reloads its lists, from the call until all are published, plus the person
// groups the sharing hub shows, derived from them.
// Each is the median of kRuns runs after one warm-up run; the cold first run is printed too.
// Prints the set-up, the cold runs, the targets and, last, open_shared_ms= and share_list_ms=.
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloData/SlidesRepository.h"
#include "support/AwaitTask.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace tamvelo;

namespace {

constexpr int kRuns = 20;
constexpr double kOpenTargetMs = 800;
constexpr double kListTargetMs = 150;

struct User {
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<BackendClient> client;
    AuthSession session;
};

User signedIn(const bench::StandIn& standIn, const QString& email) {
    User user;
    BackendClientOptions options;
    options.network = user.network.get();
    user.client = std::make_unique<BackendClient>(QUrl(standIn.url), standIn.anonKey, options);
    user.session = test::awaitTask(bench::signIn(*user.client, *user.network, email));
    return user;
}

std::string runSql(PGconn* db, const char* sql, const std::vector<QByteArray>& parameters) {
    std::vector<const char*> values;
    for (const QByteArray& value : parameters) values.push_back(value.constData());
    PGresult* result = PQexecParams(db, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const std::string message = PQresultErrorMessage(result);
    const std::string first = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(message);
    return first;
}

// Everything written straight into the database: building it through the gateway would only
// measure the set-up. Returns the shared 100-slide deck's id. Its images live under the
// owner's folder of the deck, where the owner stores them.
QUuid seed(const QString& connection, const QUuid& ownerId, const QUuid& recipientId) {
    PGconn* db = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(db));
    const QByteArray owner = ownerId.toString(QUuid::WithoutBraces).toUtf8();
    const QByteArray recipient = recipientId.toString(QUuid::WithoutBraces).toUtf8();
    try {
        const QUuid deckId(QString::fromStdString(runSql(
            db,
            "INSERT INTO public.presentations (user_id, name, description, source_format, slide_count) "
            "VALUES ($1::uuid, 'Shared roadmap', 'A deck shared with the recipient', 'pdf', 100) RETURNING id",
            {owner})));
        const QByteArray deck = deckId.toString(QUuid::WithoutBraces).toUtf8();
        runSql(db,
               "INSERT INTO public.slides (presentation_id, slide_number, title, notes, thumbnail_path, full_image_path) "
               "SELECT $2::uuid, g, 'Slide ' || g, 'Notes for slide ' || g, $1 || '/' || $2 || '/thumbnails/' || g || '.jpg', "
               "$1 || '/' || $2 || '/slides/' || g || '.jpg' FROM generate_series(1, 100) g",
               {owner, deck});
        runSql(db,
               "INSERT INTO public.presentation_shares (presentation_id, shared_with_user_id, role, invited_by, accepted_at) "
               "VALUES ($2::uuid, $3::uuid, 'viewer', $1::uuid, now())",
               {owner, deck, recipient});
        // 300 people, each a mutual contact of the recipient, who share 499 more decks with
        // them: with the deck above 450 accepted shares and 50 invitations.
        runSql(db,
               "INSERT INTO auth.users (email, raw_user_meta_data) "
               "SELECT 'person' || g || '@example.com', jsonb_build_object('full_name', 'Person ' || g) "
               "FROM generate_series(1, 300) g",
               {});
        runSql(db,
               "INSERT INTO public.user_contacts (user_id, contact_user_id, status) "
               "SELECT a, b, 'accepted' FROM auth.users u, LATERAL (VALUES ($1::uuid, u.id), (u.id, $1::uuid)) v(a, b) "
               "WHERE u.email LIKE 'person%@example.com'",
               {recipient});
        runSql(db,
               "WITH people AS (SELECT id, row_number() OVER (ORDER BY email) AS n FROM auth.users "
               "                WHERE email LIKE 'person%@example.com'), "
               "decks AS (INSERT INTO public.presentations (user_id, name, source_format, slide_count) "
               "          SELECT p.id, 'Shared deck ' || g, 'pdf', 20 FROM generate_series(1, 499) g "
               "          JOIN people p ON p.n = (g % 300) + 1 RETURNING id, user_id, name) "
               "INSERT INTO public.presentation_shares (presentation_id, shared_with_user_id, role, invited_by, accepted_at) "
               "SELECT d.id, $1::uuid, 'viewer', d.user_id, "
               "CASE WHEN split_part(d.name, ' ', 3)::int <= 449 THEN now() END FROM decks d",
               {recipient});
        runSql(db, "ANALYZE", {});
        PQfinish(db);
        return deckId;
    } catch (...) {
        PQfinish(db);
        throw;
    }
}

QByteArray jpeg(int number, int width, int height) {
    // Busy enough that the file has a real slide image's size, not a flat colour's.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 cell = quint32((x / 6) * 7919 + (y / 6) * 104729 + number * 31) * 2654435761u;
            line[x] = qRgb(int(cell >> 24), int((cell >> 16) & 0xff), (x + y + number) & 0xff);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

template <typename Run>
std::pair<double, double> measure(Run run) {
    std::vector<double> times;
    QElapsedTimer timer;
    double cold = 0;
    for (int i = 0; i <= kRuns; ++i) {
        timer.start();
        run();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i == 0) cold = ms;
        else times.push_back(ms);
    }
    return {cold, bench::median(times)};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // One line per read would measure the terminal, not the reads.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*.info=false"));
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"));
        User owner = signedIn(standIn, QStringLiteral("deck-owner@example.com"));
        User recipient = signedIn(standIn, QStringLiteral("deck-recipient@example.com"));
        const QUuid deckId = seed(standIn.databaseConnection, owner.session.user.id, recipient.session.user.id);

        // The owner's stored images of the deck: every thumbnail and slide 1 at full size.
        const QString folder = owner.session.user.id.toString(QUuid::WithoutBraces) + QLatin1Char('/')
                               + deckId.toString(QUuid::WithoutBraces);
        auto ownerAssets = owner.client->storage().from(QString(Bucket::presentationAssets));
        const FileOptions asJpeg{.contentType = QStringLiteral("image/jpeg")};
        const QByteArray firstSlide = jpeg(1, 1920, 1080);
        test::awaitTask(ownerAssets.upload(folder + QStringLiteral("/slides/1.jpg"), firstSlide, asJpeg));
        for (int n = 1; n <= 100; ++n)
            test::awaitTask(ownerAssets.upload(folder + QStringLiteral("/thumbnails/%1.jpg").arg(n), jpeg(n, 320, 180), asJpeg));

        // The recipient opens the deck: row, slides, first slide's image decoded.
        PresentationsRepository presentations(*recipient.client);
        SlidesRepository slides(*recipient.client);
        auto recipientAssets = recipient.client->storage().from(QString(Bucket::presentationAssets));
        const auto [openCold, open] = measure([&] {
            const auto deck = test::awaitTask(presentations.fetchActive(deckId));
            if (!deck) throw std::runtime_error("the recipient cannot read the shared deck");
            const QList<SlideDTO> list = test::awaitTask(slides.fetchSlides(deckId));
            if (list.size() != 100 || !list.first().fullImagePath) throw std::runtime_error("the shared deck's slides are not all read");
            const QByteArray bytes = test::awaitTask(recipientAssets.download(*list.first().fullImagePath));
            if (QImage::fromData(bytes).width() != 1920) throw std::runtime_error("slide 1's image did not decode");
        });

        // The recipient's sharing lists, and the person groups the hub derives from them.
        SharingService sharing(*recipient.client, DeviceType::macos);
        const auto [listCold, list] = measure([&] {
            test::awaitTask(sharing.loadAll(true));
            if (sharing.hasError()) throw std::runtime_error(sharing.errorText().toStdString());
            const qsizetype groups = sharing.personGroups().size();
            if (sharing.acceptedShares().size() != 450 || sharing.pendingInvitations().size() != 50
                || sharing.explicitContacts().size() != 300 || groups != 301)
                throw std::runtime_error("the sharing lists have the wrong sizes");
        });

        std::printf("slides=100\nslide_1_bytes=%lld\nshares=500\ncontacts=300\nruns=%d\nopen_shared_cold_ms=%.3f\nshare_list_cold_ms=%.3f\n"
                    "open_shared_target_ms=%.0f\nshare_list_target_ms=%.0f\nopen_shared_ms=%.3f\nshare_list_ms=%.3f\n",
                    static_cast<long long>(firstSlide.size()), kRuns, openCold, listCold, kOpenTargetMs, kListTargetMs, open, list);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_shared_deck: %s\n", error.what());
        return 1;
    }
    return 0;
}
