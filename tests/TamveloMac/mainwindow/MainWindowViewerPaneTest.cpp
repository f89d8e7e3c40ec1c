// The main window while its user follows someone else's live session: joining swaps the
// content pane for the viewer's pane (whatever section was chosen), the hands channel of the
// session is followed, and leaving from the pane brings the section back.
#include "../TamveloData/LiveSessionTestSupport.h"
#include "MainWindowFixture.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/sessions/MacViewerSessionModel.h"

namespace tamvelo {
namespace {

class MainWindowViewerPaneTest : public test::MainWindowFixture {};

TEST_F(MainWindowViewerPaneTest, JoiningShowsTheViewersPaneAndLeavingBringsTheSectionBack) {
    test::LiveSessionSetup setup(false);
    const auto shown = showMainView();
    view().setSelectedSection(MainNavigationSection::browser);
    EXPECT_EQ(view().contentPane(), QStringLiteral("browser"));

    ViewerSessionService& following = *wiring->viewerSessions();
    test::awaitTask(following.join(setup.code, QStringLiteral("macos")));
    ASSERT_TRUE(following.isJoined());
    EXPECT_EQ(view().contentPane(), QStringLiteral("viewerSession"));
    ASSERT_TRUE(test::waitUntil([&] { return named("viewerSessionView") != nullptr; }));

    // The pane's hand goes up through the window's hands service, subscribed for the session.
    MacViewerSessionModel& pane = *wiring->viewerSession();
    ASSERT_TRUE(test::waitUntil([&] { return pane.handArea() == u"button"; }));
    pane.raiseHandPressed();
    ASSERT_TRUE(test::waitUntil([&] { return wiring->handRaising()->myHandRaised(); }));

    pane.leave();
    ASSERT_TRUE(test::waitUntil([&] { return !following.isJoined(); }));
    EXPECT_EQ(view().contentPane(), QStringLiteral("browser"));
    EXPECT_FALSE(wiring->handRaising()->myHandRaised());
    const auto participants = test::awaitTask(LiveSessionRepository(*setup.presenter.client).fetchParticipants(setup.session.id));
    EXPECT_TRUE(participants.isEmpty());
}

}  // namespace
}  // namespace tamvelo
