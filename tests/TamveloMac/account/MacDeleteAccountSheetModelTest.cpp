// The two-step deletion sheet: the confirmation phrase rules, one deletion per confirmation,
// the failure banner, and the whole deletion against the running backend stand-in.
#include "Platform/Log.h"
#include "SignInTestSupport.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/AccountDeletionService.h"
#include "TamveloMac/account/MacDeleteAccountSheetModel.h"
#include "support/TestSupport.h"

#include "Platform/AsyncStream.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct PhraseCase {
    const char* name;
    QString input;
    bool matches;
};
TAMVELO_PRINT_CASE_BY_NAME(PhraseCase)

class ConfirmationPhraseTest : public ::testing::TestWithParam<PhraseCase> {};

TEST_P(ConfirmationPhraseTest, OnlyCaseAndOuterSpacesMayDiffer) {
    const QString phrase = QString::fromUtf8("Delete my caf\xC3\xA9 account");
    EXPECT_EQ(MacDeleteAccountSheetModel::matchesPhrase(GetParam().input, phrase), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmationPhraseTest,
    ::testing::Values(PhraseCase{"Exact", QString::fromUtf8("Delete my caf\xC3\xA9 account"), true},
                      PhraseCase{"CaseAndOuterWhitespace", QString::fromUtf8("  dELETE MY CAF\xC3\x89 ACCOUNT\n"), true},
                      PhraseCase{"DecomposedAccent", QString::fromUtf8("Delete my cafe\xCC\x81 account"), true},
                      PhraseCase{"Empty", QString(), false},
                      PhraseCase{"InnerSpace", QString::fromUtf8("Delete  my caf\xC3\xA9 account"), false},
                      PhraseCase{"Punctuation", QString::fromUtf8("Delete my caf\xC3\xA9 account."), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A deletion the test controls: counts calls and throws what it is told.
struct ScriptedDeletion {
    int calls = 0;
    std::function<void()> outcome = [] {};
    MacDeleteAccountSheetModel::Deletion deletion() {
        return [this]() -> QCoro::Task<> {
            ++calls;
            outcome();
            co_return;
        };
    }
};

void typePhrase(MacDeleteAccountSheetModel& sheet) {
    sheet.continueToConfirm();
    sheet.setConfirmationInput(MacDeleteAccountSheetModel::confirmationPhrase().toUpper() + QStringLiteral("  "));
}

TEST(MacDeleteAccountSheetModelTest, ContinueMovesForwardAndFocusesTheField) {
    ScriptedDeletion script;
    MacDeleteAccountSheetModel sheet(script.deletion());
    EXPECT_EQ(sheet.step(), MacDeleteAccountSheetModel::Step::Consequences);
    QSignalSpy focus(&sheet, &MacDeleteAccountSheetModel::focusConfirmationField);
    sheet.continueToConfirm();
    EXPECT_EQ(sheet.step(), MacDeleteAccountSheetModel::Step::Confirm);
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(sheet.isConfirmationValid());
}

TEST(MacDeleteAccountSheetModelTest, ReturnWithoutTheMatchingPhraseDoesNothing) {
    ScriptedDeletion script;
    MacDeleteAccountSheetModel sheet(script.deletion());
    sheet.continueToConfirm();
    sheet.setConfirmationInput(MacDeleteAccountSheetModel::confirmationPhrase() + QStringLiteral("!"));
    sheet.submitConfirmation();
    QCoreApplication::processEvents();
    EXPECT_EQ(script.calls, 0);
    EXPECT_FALSE(sheet.isDeleting());
}

TEST(MacDeleteAccountSheetModelTest, ReturnAndTheButtonTogetherDeleteOnceAndClose) {
    // The deletion waits until the test lets it finish.
    auto [release, releaser] = AsyncStream<int>::make();
    int calls = 0;
    MacDeleteAccountSheetModel sheet([&]() -> QCoro::Task<> {
        ++calls;
        co_await release.next();
    });
    typePhrase(sheet);
    QSignalSpy dismissed(&sheet, &MacDeleteAccountSheetModel::dismissRequested);
    QSignalSpy deleting(&sheet, &MacDeleteAccountSheetModel::isDeletingChanged);
    sheet.submitConfirmation();
    sheet.confirmDeletion();
    EXPECT_TRUE(sheet.isDeleting());
    releaser.yield(1);
    ASSERT_TRUE(deleting.wait(5000));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(sheet.isDeleting());
}

TEST(MacDeleteAccountSheetModelTest, OfflineFailureShowsTheBannerKeepsTheInputAndARetryClearsIt) {
    ScriptedDeletion script;
    script.outcome = [] { throw MacAuthState::DeletionFailure(MacAuthState::DeletionError::offline); };
    MacDeleteAccountSheetModel sheet(script.deletion());
    typePhrase(sheet);
    const QString typed = sheet.confirmationInput();
    test::awaitTask(sheet.performDeletion());
    EXPECT_EQ(sheet.deletionErrorText(), L10n::localized(QStringLiteral("settings.deleteAccount.error.offline")));
    EXPECT_EQ(sheet.confirmationInput(), typed);
    EXPECT_EQ(sheet.step(), MacDeleteAccountSheetModel::Step::Confirm);
    EXPECT_FALSE(sheet.isDeleting());
    EXPECT_TRUE(sheet.isConfirmationValid());

    // The banner goes away as soon as the next attempt starts.
    bool bannerDuringRetry = true;
    script.outcome = [&] { bannerDuringRetry = sheet.hasDeletionError(); };
    test::awaitTask(sheet.performDeletion());
    EXPECT_FALSE(bannerDuringRetry);
    EXPECT_EQ(script.calls, 2);
}

TEST(MacDeleteAccountSheetModelTest, UnknownFailureShowsTheServerTextAndIsLoggedOnce) {
    ScriptedDeletion script;
    script.outcome = [] { throw std::runtime_error("socket closed"); };
    MacDeleteAccountSheetModel sheet(script.deletion());
    typePhrase(sheet);
    LogCapture logs;
    test::awaitTask(sheet.performDeletion());
    EXPECT_EQ(sheet.deletionErrorText(), L10n::localized(QStringLiteral("settings.deleteAccount.error.server")));
    EXPECT_EQ(logs.messages(QStringLiteral("AccountDeletion")),
              QStringList({QStringLiteral("Account deletion failed: <private>")}));
}

TEST(MacDeleteAccountSheetModelTest, TwoStepDeletionAgainstTheBackendSignsOut) {
    auto user = test::makeSignedInUser(QStringLiteral("Departing Person"));
    QNetworkAccessManager network;
    BackendClient& client = *user.client;
    MacAuthState state(client, {[&]() -> QCoro::Task<> {
                                    const AccountDeletionService service(client, QStringLiteral("delete-account"), network);
                                    co_await service.deleteAccount();
                                },
                                [](const std::optional<QUuid>&) {}});
    state.updateUser(user.session.user);
    MacDeleteAccountSheetModel sheet([&state]() -> QCoro::Task<> { co_await state.deleteAccount(); });

    typePhrase(sheet);
    QSignalSpy dismissed(&sheet, &MacDeleteAccountSheetModel::dismissRequested);
    test::awaitTask(sheet.performDeletion());

    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(sheet.hasDeletionError()) << sheet.deletionErrorText().toStdString();
    EXPECT_FALSE(state.isAuthenticated());
    EXPECT_FALSE(client.auth().currentSession().has_value());
    // The old session is no longer accepted by the backend.
    EXPECT_ANY_THROW(test::awaitTask([](BackendClient& c) -> QCoro::Task<> {
        const UserAttributes none;
        co_await c.auth().update(none);
    }(client)));
}

}  // namespace
}  // namespace tamvelo
