// Resolving the account secret for either Bluetooth role: the answer is kept only if it still
// applies when it arrives (role alive, not cancelled, same account configured); a failed fetch
// settles the question without a secret.
#include "Platform/Lifetime.h"
#include "Platform/ManualClock.h"
#include "Platform/MemoryKeychain.h"
#include "Platform/TaskHandle.h"
#include "TamveloBluetooth/BLEAccountKeyStore.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloBluetooth/BLEAccountSecretResolution.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tamvelo;

namespace {

enum class Meanwhile { nothing, accountChanged, ownerGone, cancelled };

struct ResolutionCase {
    const char* name;
    bool configured;
    bool fetchFails;
    Meanwhile meanwhile;
    bool answered;   // an answer that applies
    bool hasSecret;  // ... and holds a secret
    bool stored;     // the fetched key was kept in the keychain (never once cancelled)
};

class BLEAccountSecretResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(BLEAccountSecretResolution, KeepsOnlyAnAnswerThatStillApplies) {
    const ResolutionCase& c = GetParam();
    const QString user = QStringLiteral("5D3C9E8A-1B2F-4C6D-8E7F-0A1B2C3D4E5F");
    ManualClock clock;
    MemoryKeychain keychain;
    int fetches = 0;
    const bool fails = c.fetchFails;
    BLEAccountSecretProvisioner provisioner(
        [&]() -> QCoro::Task<QByteArray> {
            ++fetches;
            co_await clock.sleep(std::chrono::seconds(1));
            if (fails) throw std::runtime_error("offline");
            co_return QByteArray(32, 'k');
        },
        keychain);
    auto owner = std::make_unique<Lifetime>();
    std::optional<QString> account;
    if (c.configured) account = user;
    int readsAfterOwnerGone = 0;
    bool ownerGone = false;
    bool cancelled = false;

    bool done = false;
    std::optional<BLEAccountSecretAnswer> answer;
    TaskHandle task = startTask([&](CancellationToken) -> QCoro::Task<> {
        const std::function<std::optional<QString>()> configuredAccount = [&] {
            if (ownerGone) ++readsAfterOwnerGone;
            return std::optional<QString>(account);
        };
        const std::function<bool()> isCancelled = [&] { return cancelled; };
        const Logger logger(QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("Test"));
        answer = co_await resolveBLEAccountSecret(owner->token(), configuredAccount, provisioner, isCancelled, logger);
        done = true;
    });
    switch (c.meanwhile) {
    case Meanwhile::nothing: break;
    case Meanwhile::accountChanged: account = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"); break;
    case Meanwhile::ownerGone:
        owner.reset();
        ownerGone = true;
        break;
    case Meanwhile::cancelled: cancelled = true; break;
    }
    clock.advance(std::chrono::seconds(1));
    QCoreApplication::processEvents();

    ASSERT_TRUE(done);
    EXPECT_EQ(fetches, c.configured ? 1 : 0);
    EXPECT_EQ(answer.has_value(), c.answered);
    if (answer) { EXPECT_EQ(answer->secret.has_value(), c.hasSecret); }
    EXPECT_EQ(readsAfterOwnerGone, 0);  // a gone role is never read
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user).has_value(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, BLEAccountSecretResolution, ::testing::Values(
    ResolutionCase{"NoAccountConfigured", false, false, Meanwhile::nothing, false, false, false},
    ResolutionCase{"Resolved", true, false, Meanwhile::nothing, true, true, true},
    ResolutionCase{"FetchFailedWithoutAStoredCopy", true, true, Meanwhile::nothing, true, false, false},
    ResolutionCase{"AccountChangedMeanwhile", true, false, Meanwhile::accountChanged, false, false, true},
    ResolutionCase{"RoleGoneMeanwhile", true, false, Meanwhile::ownerGone, false, false, true},
    ResolutionCase{"CancelledMeanwhile", true, false, Meanwhile::cancelled, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
