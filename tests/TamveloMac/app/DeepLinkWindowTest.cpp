// Links handed to the shell, through the application's deep-link router, into the signed-in
// main window: a live-session link opens the join-session sheet with its code; a share link
// shows the join-by-link sheet, and a completed join reloads and shows "shared with me"; a
// link that is not the router's goes to the sign-in.
#include "MainWindowFixture.h"
#include "TamveloData/DeepLinkRouter.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloMac/app/links/AppDeepLinkRouting.h"
#include "TamveloMac/app/links/IncomingURLRouter.h"
#include "TamveloMac/mainwindow/modifiers/MacMainDeepLinkModifier.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>

namespace tamvelo::test {
namespace {

using RouteOutcome = IncomingURLRouter::Outcome;

bool waitForWindow(const std::function<bool()>& done, int timeoutMs = 15000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

PresentationDTO backendDeck(BackendClient& client, const QUuid& owner, const QString& name) {
    PresentationDTO::Insert insert;
    insert.userId = owner;
    insert.name = name;
    insert.sourceFormat = SourceFormatDTO::pdf;
    return awaitTask(PresentationsRepository(client).create(insert));
}

class DeepLinkWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        deepLinks = std::make_unique<AppDeepLinkRouting>(*user.client);
        deepLinks->registerWithQml();
        deepLinks->connectWindow(*wiring->deepLinks());
        urls = std::make_unique<IncomingURLRouter>(shell, deepLinks.get(), [this](const QUrl& url) {
            signInOffers << url;
            return url.host() == u"login-callback";
        });
    }

    std::unique_ptr<AppDeepLinkRouting> deepLinks;
    std::unique_ptr<IncomingURLRouter> urls;
    QList<QUrl> signInOffers;
};

struct LinkRouteCase {
    const char* name;
    const char* url;
    RouteOutcome outcome;
};

TEST_F(DeepLinkWindowTest, ASessionLinkOpensTheJoinSheetAndWhatIsNotTheRoutersGoesToTheSignIn) {
    auto shown = showMainView();
    EXPECT_EQ(urls->handleOpenURL(QUrl(QStringLiteral("tamvelo://session/abc234"))), RouteOutcome::DeepLink);
    EXPECT_TRUE(view().showJoinSessionSheet());
    EXPECT_EQ(view().deepLinkSessionCode(), QStringLiteral("ABC234"));
    EXPECT_EQ(deepLinks->router().pendingAction(), std::nullopt);  // the window reset it
    EXPECT_FALSE(deepLinks->router().showSessionJoinConfirmation());
    EXPECT_TRUE(signInOffers.isEmpty());

    view().setShowJoinSessionSheet(false);
    for (const LinkRouteCase& c : {LinkRouteCase{"webSession", "https://www.tamvelo.app/s/XYZ789", RouteOutcome::DeepLink},
                               LinkRouteCase{"signInCallback", "tamvelo://login-callback?code=abc", RouteOutcome::SignInCallback},
                               LinkRouteCase{"badCode", "tamvelo://session/ABC2I4", RouteOutcome::Dropped},
                               LinkRouteCase{"untrusted", "https://evil.example/s/ABC234", RouteOutcome::Dropped}}) {
        signInOffers.clear();
        const RouteOutcome outcome = urls->handleOpenURL(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(signInOffers.size(), c.outcome == RouteOutcome::DeepLink ? 0 : 1) << c.name;
    }
    EXPECT_EQ(view().deepLinkSessionCode(), QStringLiteral("XYZ789"));
    EXPECT_TRUE(view().showJoinSessionSheet());
    EXPECT_EQ(shell.frontCount, 5);  // every link brings the window forward
}

TEST_F(DeepLinkWindowTest, AShareLinkIsConfirmedInItsSheetAndAJoinShowsSharedWithMe) {
    TestUser owner = makeSignedInUser(QStringLiteral("Deck Owner"));
    const PresentationDTO deck = backendDeck(*owner.client, owner.id(), QStringLiteral("Shared by link"));
    const auto link = awaitTask(SharesRepository(*owner.client).createShareLink(deck.id, ShareRole::viewer, std::nullopt, std::nullopt));

    auto shown = showMainView();
    // The sheet as the application's window holds it, over the window's content.
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamvelo\nItem { property alias sheet: s; MacJoinPresentationSheet { id: s } }",
                      QUrl(QStringLiteral("qrc:/tests/JoinSheetHost.qml")));
    std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
    ASSERT_TRUE(host) << component.errorString().toStdString();
    host->setParentItem(shown->contentItem());
    component.completeCreate();
    QObject* sheet = host->property("sheet").value<QObject*>();
    ASSERT_TRUE(sheet);
    view().setSelectedSectionText(QStringLiteral("home"));

    EXPECT_EQ(urls->handleOpenURL(QUrl(QStringLiteral("https://auth.tamvelo.app/join/") + link.token)), RouteOutcome::DeepLink);
    DeepLinkRouter& router = deepLinks->router();
    EXPECT_TRUE(router.showJoinConfirmation());
    EXPECT_FALSE(view().showJoinSessionSheet());  // not the session sheet
    ASSERT_TRUE(waitForWindow([&] { return router.hasJoinPreview(); }));  // the shown sheet asked for it
    EXPECT_TRUE(sheet->property("opened").toBool());
    EXPECT_EQ(router.joinPreviewName(), QStringLiteral("Shared by link"));
    // A picture of the sheet over the window, for people to look at.
    QDir().mkpath(QStringLiteral(TAMVELO_SCREENSHOT_DIR));
    shown->grabWindow().save(QStringLiteral(TAMVELO_SCREENSHOT_DIR "/joinPresentationSheet.png"));

    QMetaObject::invokeMethod(sheet, "join");
    ASSERT_TRUE(waitForWindow([&] { return view().selectedSectionText() == QStringLiteral("sharedWithMe"); }));
    EXPECT_FALSE(router.didCompleteJoin());
    EXPECT_FALSE(router.showJoinConfirmation());
    EXPECT_EQ(router.pendingAction(), std::nullopt);
    EXPECT_TRUE(waitForWindow([&] { return !sheet->property("visible").toBool(); }));
    EXPECT_TRUE(awaitTask(SharesRepository(*user.client).hasAccess(deck.id)));

    // The same link again: the preview shows, the join is refused (already shared), the sheet
    // closes and nothing stays pending.
    EXPECT_EQ(urls->handleOpenURL(QUrl(QStringLiteral("https://tamvelo.app/join/") + link.token)), RouteOutcome::DeepLink);
    ASSERT_TRUE(waitForWindow([&] { return router.hasJoinPreview() && !router.isProcessing(); }));
    QMetaObject::invokeMethod(sheet, "join");
    ASSERT_TRUE(waitForWindow([&] { return !router.isProcessing(); }));
    EXPECT_FALSE(router.showJoinConfirmation());
    EXPECT_TRUE(waitForWindow([&] { return !sheet->property("visible").toBool(); }));
    EXPECT_EQ(router.pendingAction(), std::nullopt);
    EXPECT_EQ(view().selectedSectionText(), QStringLiteral("sharedWithMe"));
}

}  // namespace
}  // namespace tamvelo::test
