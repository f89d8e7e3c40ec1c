// The library view model of the signed-in user: made at sign-in, loaded when the signed-in
// view appears, dropped at sign-out so nothing of one account reaches the next.
#include "LibraryTestSupport.h"

#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/Repositories.h"
#include "TamveloMac/library/LibrarySession.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct Account {
    explicit Account(const QString& deckName) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = deckName;
        test::awaitTask(bundle.presentations()->create(insert));
    }
    test::TestUser user = test::makeSignedInUser("Session");
    Repositories bundle{*user.client};
};

TEST(LibrarySessionTest, FollowsTheSignedInUser) {
    Account alice("Alice's deck");
    Account bob("Bob's deck");
    test::TestCache shared;
    Account* current = &alice;
    // As in the application: one cache for every account, read as the signed-in user's.
    LocalLibraryCache cache(shared.manager, nullptr, [&] { return std::optional<QUuid>(current->user.id()); });
    LibrarySession session([&] {
        return std::make_unique<LibraryViewModel>(LibraryRepositories::over(current->bundle, *current->user.client), cache);
    });
    QSignalSpy changes(&session, &LibrarySession::viewModelChanged);
    EXPECT_EQ(session.viewModel(), nullptr);

    session.open(alice.user.id().toString(QUuid::WithoutBraces));
    ASSERT_NE(session.viewModel(), nullptr);
    session.start();
    ASSERT_TRUE(test::runUntil([&] { return session.viewModel()->lists().presentations().size() == 1; }));
    EXPECT_EQ(session.viewModel()->lists().presentations().first().name, "Alice's deck");

    // Another account takes over while the view is shown: a fresh model, loaded again.
    QPointer<LibraryViewModel> previous = session.viewModel();
    current = &bob;
    session.close(true);
    session.open(bob.user.id().toString(QUuid::WithoutBraces));
    ASSERT_NE(session.viewModel(), previous.data());
    ASSERT_TRUE(test::runUntil([&] { return session.viewModel()->lists().presentations().size() == 1; }));
    EXPECT_EQ(session.viewModel()->lists().presentations().first().name, "Bob's deck");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(previous.isNull());

    QPointer<LibraryViewModel> closed = session.viewModel();
    session.close(false);
    EXPECT_EQ(session.viewModel(), nullptr);
    EXPECT_EQ(changes.size(), 4);
    // It goes here, while the cache and the client it reads still live.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    // The next user signs in before the signed-in view appears again: nothing loads yet.
    current = &alice;
    session.open(alice.user.id().toString(QUuid::WithoutBraces));
    ASSERT_NE(session.viewModel(), nullptr);
    EXPECT_FALSE(session.viewModel()->lists().isLoading());
    EXPECT_TRUE(session.viewModel()->lists().presentations().isEmpty());
}

}  // namespace
