// A recipient's side of sharing, drawn offscreen in the signed-in main window (the test
// fixture's assembly: a private stand-in, the application's own QML module, the window's
// sharing service and the shared decks' control pages over the recipient's own client). The
// recipient has 500 shares (450 accepted, 50 invitations) from 300 people who are all their
// contacts; one of the accepted shares is a 100-slide deck.
//  - share_list_ms: the sharing hub's Refresh button clicked until the service published its
//    reloaded lists, the hub's contacts list holds the 301 people (the 300 contacts and the one
//    who shared the 100-slide deck) and the window rendered the frame after it.
//  - open_shared_ms: the 100-slide deck clicked in its owner's detail in the contacts until its
//    page is shown with the deck's title, the owner's status read (whether they present now)
//    and the window rendered the frame after it. The page shows the deck as shared (name, slide
//    count, role, who shared it); the program opens no slide of a deck somebody else owns.
// Each is the median of kRuns runs after one warm-up run; the cold first run goes to standard
// error with the details. Only the two figures go to standard output, share_list_ms last.
#include "MainWindowFixture.h"
#include "BenchSize.h"
#include "BenchStats.h"
#include "WindowBenchMain.h"
#include "PgConnection.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/SharingService.h"
#include "TamveloMac/sharing/CoPresenterControls.h"
#include "TamveloMac/sharing/MacContactsModel.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTest>

#include <atomic>
#include <cstdio>

namespace tamvelo {
namespace {

const int kRuns = bench::sized(10, 1);
constexpr int kPeople = 300;
constexpr int kGroups = kPeople + 1;
constexpr double kOpenTargetMs = 800;
constexpr double kListTargetMs = 150;
const QString kOwnerName = QStringLiteral("Olga Owner");
const QString kDeckName = QStringLiteral("Shared roadmap");

}  // namespace

struct Figures {
    double openShared = -1;
    double shareList = -1;
} g_figures;

namespace {

// One turn of the program's event loop, deferred deletions included (as the program's loop runs them).
void turn(int maxMs = 1) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename Condition>
bool waitFor(Condition done, int timeoutMs) {
    QDeadlineTimer limit(timeoutMs);
    while (!done()) {
        if (limit.hasExpired()) return false;
        turn();
    }
    return true;
}

// The first visible button a screen reader reads as "Done".
QQuickItem* doneButton(QQuickItem* item) {
    if (!item->isVisible()) return nullptr;
    const QAccessibleInterface* button = QAccessible::queryAccessibleInterface(item);
    if (button && button->role() == QAccessible::Button &&
        button->text(QAccessible::Name) == L10n::localized(QStringLiteral("common.button.done")))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = doneButton(child)) return found;
    return nullptr;
}

QQuickItem* visibleNamed(QQuickItem* item, const QString& name) {
    if (!item->isVisible()) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = visibleNamed(child, name)) return found;
    return nullptr;
}

class SharedDeckBench : public test::MainWindowFixture {
public:
    using test::MainWindowFixture::SetUp;
    using test::MainWindowFixture::SetUpTestSuite;
    using test::MainWindowFixture::TearDown;
    SharedDeckBench() {
        const QByteArray me = "'" + user.id().toString(QUuid::WithoutBraces).toLatin1() + "'::uuid";
        const QByteArray ownerId = "'" + owner.id().toString(QUuid::WithoutBraces).toLatin1() + "'::uuid";
        auto& db = test::BackendStandIn::shared().database();
        db.exec("WITH d AS (INSERT INTO public.presentations (user_id, name, description, source_format, slide_count) "
                "VALUES (" + ownerId + ", '" + kDeckName.toUtf8() + "', 'A deck shared with the recipient', 'pdf', 100) RETURNING id), "
                "s AS (INSERT INTO public.slides (presentation_id, slide_number, title, notes) "
                "      SELECT d.id, g, 'Slide ' || g, 'Notes for slide ' || g FROM d, generate_series(1, 100) g) "
                "INSERT INTO public.presentation_shares (presentation_id, shared_with_user_id, role, invited_by, accepted_at) "
                "SELECT d.id, " + me + ", 'viewer', " + ownerId + ", now() FROM d");
        // 300 people, each a mutual contact of the recipient, who share 499 more decks with
        // them: with the deck above 450 accepted shares and 50 invitations.
        db.exec("INSERT INTO auth.users (email, raw_user_meta_data) "
                "SELECT 'person' || g || '@example.com', jsonb_build_object('full_name', 'Person ' || g) "
                "FROM generate_series(1, " + QByteArray::number(kPeople) + ") g");
        db.exec("INSERT INTO public.user_contacts (user_id, contact_user_id, status) "
                "SELECT a, b, 'accepted' FROM auth.users u, LATERAL (VALUES (" + me + ", u.id), (u.id, " + me + ")) v(a, b) "
                "WHERE u.email LIKE 'person%@example.com'");
        db.exec("WITH people AS (SELECT id, row_number() OVER (ORDER BY email) AS n FROM auth.users "
                "                WHERE email LIKE 'person%@example.com'), "
                "decks AS (INSERT INTO public.presentations (user_id, name, source_format, slide_count) "
                "          SELECT p.id, 'Shared deck ' || g, 'pdf', 20 FROM generate_series(1, 499) g "
                "          JOIN people p ON p.n = (g % " + QByteArray::number(kPeople) + ") + 1 RETURNING id, user_id, name) "
                "INSERT INTO public.presentation_shares (presentation_id, shared_with_user_id, role, invited_by, accepted_at) "
                "SELECT d.id, " + me + ", 'viewer', d.user_id, "
                "CASE WHEN split_part(d.name, ' ', 3)::int <= 449 THEN now() END FROM decks d");
        db.exec("ANALYZE");
    }
    void TestBody() override {}

    test::TestUser owner = test::makeSignedInUser(kOwnerName);
    SharingService sharing{*user.client, DeviceType::macos};
    CoPresenterControls controls{*user.client};
    std::unique_ptr<QQuickWindow> shown;
    QQuickItem* hub = nullptr;
    MacContactsModel* contacts = nullptr;
    std::atomic<bool> rendered = false;

    // Runs events until the window has rendered a frame after this call. The offscreen window
    // sometimes presents (swaps) a rendered frame only at its next update, so the rendering
    // is what counts.
    bool nextFrame(int timeoutMs = 5000) {
        rendered = false;
        shown->requestUpdate();
        QDeadlineTimer limit(timeoutMs);
        while (!rendered && !limit.hasExpired()) turn();
        return rendered;
    }
    void settle(int ms) {
        QDeadlineTimer pause(ms);
        while (!pause.hasExpired()) turn(10);
    }
    void click(QQuickItem* item) {
        QTest::mouseClick(shown.get(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    static double since(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

    void open() {
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Sharing", &sharing);
        CoPresenterControls::registerWithQml(controls);
        shown = showMainView();
        if (!mainItem) throw std::runtime_error("the main view did not load");
        QObject::connect(shown.get(), &QQuickWindow::afterRendering, [this] { rendered = true; });
        view().setSelectedSectionText(QStringLiteral("sharedWithMe"));
        if (!waitFor([&] { return (hub = named("sharedPane")) != nullptr; }, 10000)) throw std::runtime_error("no sharing hub");
        contacts = hub->property("contacts").value<MacContactsModel*>();
        if (!contacts) throw std::runtime_error("the hub has no contacts");
        settle(300);
    }

    // Refresh clicked until the reloaded lists are shown.
    double refresh() {
        QQuickItem* button = visibleNamed(hub, QStringLiteral("sharingRefreshButton"));
        if (!button) throw std::runtime_error("no Refresh button");
        QElapsedTimer timer;
        timer.start();
        click(button);
        if (!waitFor([&] { return sharing.isLoading(); }, 5000)) throw std::runtime_error("Refresh loaded nothing");
        const auto listed = [&] {
            const QQuickItem* list = visibleNamed(hub, QStringLiteral("contactsList"));
            return list && list->property("count").toInt() == kGroups;
        };
        if (!waitFor([&] { return !sharing.isLoading() && contacts->groups().size() == kGroups && listed(); }, 60000))
            throw std::runtime_error("the hub did not list " + std::to_string(kGroups) + " people (it lists " +
                                     std::to_string(contacts->groups().size()) + ")");
        if (sharing.hasError()) throw std::runtime_error(sharing.errorText().toStdString());
        if (sharing.acceptedShares().size() != 450 || sharing.pendingInvitations().size() != 50 ||
            sharing.explicitContacts().size() != kPeople)
            throw std::runtime_error("the sharing lists have the wrong sizes");
        if (!nextFrame()) throw std::runtime_error("the window did not draw the lists");
        return since(timer);
    }

    // The owner chosen in the contacts (one of 301, most of them out of view): their detail.
    void chooseOwner() {
        QString ownerId;
        for (const QVariant& group : contacts->groups())
            if (group.toMap().value("displayName").toString() == kOwnerName) ownerId = group.toMap().value("personId").toString();
        if (ownerId.isEmpty()) throw std::runtime_error("the owner is not among the hub's people");
        contacts->setSelectedContactId(ownerId);
        if (!waitFor([&] { return deckRow() != nullptr; }, 10000)) throw std::runtime_error("the owner's shared decks did not show");
        settle(300);
    }
    QQuickItem* deckRow() const {
        QQuickItem* detail = visibleNamed(hub, QStringLiteral("contactDetailPanel"));
        QQuickItem* row = detail ? visibleNamed(detail, QStringLiteral("contactPresentationRow")) : nullptr;
        if (!row || row->parentItem()->property("modelData").toMap().value("title").toString() != kDeckName) return nullptr;
        return row;
    }

    // The deck clicked in the owner's detail until its page, with the owner's status read, is drawn.
    double openDeck() {
        QQuickItem* row = deckRow();
        if (!row) throw std::runtime_error("the deck is not in its owner's detail");
        QElapsedTimer timer;
        timer.start();
        click(row);
        QQuickItem* page = nullptr;
        double titled = -1;
        const bool shownPage = waitFor([&] {
            page = visibleNamed(shown->contentItem(), QStringLiteral("sharedWithMeDetail"));
            if (!page || page->width() <= 0) return false;
            if (titled < 0) titled = since(timer);
            const auto* control = page->property("control").value<QObject*>();
            return control && !control->property("isLoading").toBool();
        }, 20000);
        if (!shownPage || !nextFrame()) throw std::runtime_error("the deck's page was not drawn");
        const double ms = since(timer);
        std::fprintf(stderr, "page of %s: shown at %.1f ms, status read and drawn at %.1f ms\n", qPrintable(kDeckName), titled, ms);
        if (!page->property("item").toMap().value("title").toString().startsWith(kDeckName))
            throw std::runtime_error("the page shows another deck");
        // The sheet's Done button closes the page, back to the owner's detail.
        QQuickItem* done = doneButton(shown->contentItem());
        if (!done) throw std::runtime_error("the deck's page has no Done button");
        click(done);
        if (!waitFor([&] { return !visibleNamed(shown->contentItem(), QStringLiteral("sharedWithMeDetail")) && deckRow(); }, 5000))
            throw std::runtime_error("the deck's page did not close");
        settle(300);
        return ms;
    }

    template <typename Run>
    double measure(const char* name, Run run) {
        std::vector<double> times;
        for (int i = 0; i <= kRuns; ++i) {
            const double ms = run();
            if (i == 0) std::fprintf(stderr, "%s_cold_ms=%.1f\n", name, ms);
            else times.push_back(ms);
        }
        std::fprintf(stderr, "%s_p95_ms=%.1f\n", name, bench::percentile(times, 95));
        return bench::median(times);
    }
};

TEST(SharedDeck, Bench) {
    SharedDeckBench::SetUpTestSuite();
    try {
        auto bench = std::make_unique<SharedDeckBench>();
        bench->SetUp();
        bench->open();
        g_figures.shareList = bench->measure("share_list", [&] { return bench->refresh(); });
        bench->chooseOwner();
        g_figures.openShared = bench->measure("open_shared", [&] { return bench->openDeck(); });
        std::fprintf(stderr, "shares=500\ncontacts=%d\nruns=%d\nopen_shared_target_ms=%.0f\nshare_list_target_ms=%.0f\n", kPeople,
                     kRuns, kOpenTargetMs, kListTargetMs);
        bench->TearDown();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_shared_deck: %s\n", error.what());
        ADD_FAILURE() << error.what();
    }
}

}  // namespace
}  // namespace tamvelo

int main(int argc, char** argv) {
    return tamvelo::bench::runWindowBench(argc, argv, "bench_shared_deck", [] {
        std::printf("open_shared_ms=%.1f\n", tamvelo::g_figures.openShared);
        std::printf("share_list_ms=%.1f\n", tamvelo::g_figures.shareList);
    });
}
