// The per-account Bluetooth secret: the stand-in's real procedure, and a scripted server for
// answers of the wrong form.
#include "TamveloData/BLEAccountSecretService.h"

#include "BackendClient/BackendError.h"
#include "Platform/Log.h"
#include "TamveloCore/BLEAccountSecretInvalidResponseError.h"

#include "DataTestSupport.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

TEST(BLEAccountSecretServiceTest, EachAccountHasItsOwnStableSecret) {
    test::TestUser first = test::makeSignedInUser();
    test::TestUser second = test::makeSignedInUser();
    auto service = std::make_shared<BLEAccountSecretService>(*first.client);
    LogCapture log;
    const QByteArray secret = test::awaitTask(service->fetchSecret());
    EXPECT_EQ(secret.size(), 32);
    EXPECT_EQ(test::awaitTask(service->fetchSecret()), secret);
    BLEAccountSecretService other(*second.client);
    EXPECT_NE(test::awaitTask(other.fetchSecret()), secret);
    EXPECT_EQ(log.messages("BLEAccountSecret"), QStringList(3, "Fetched per-account BLE secret"));
}

TEST(BLEAccountSecretServiceTest, WithoutASessionTheCallsOwnErrorArrivesUnlogged) {
    auto client = test::makeStandInClient();
    BLEAccountSecretService service(*client);
    LogCapture log;
    EXPECT_THROW(test::awaitTask(service.fetchSecret()), BackendError);
    EXPECT_TRUE(log.messages("BLEAccountSecret").isEmpty());
}

TEST(BLEAccountSecretServiceTest, TheFetcherKeepsTheServiceAlive) {
    test::TestUser user = test::makeSignedInUser();
    auto service = std::make_shared<BLEAccountSecretService>(*user.client);
    const auto fetch = service->fetcher();
    const std::weak_ptr<BLEAccountSecretService> weak = service;
    service.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(test::awaitTask(fetch()).size(), 32);
}

struct BodyCase {
    const char* name;
    QByteArray body;
    QString logLine;  // empty: a usable secret
};
TAMVELO_PRINT_CASE_BY_NAME(BodyCase)

class BLEAccountSecretBodyTest : public testing::TestWithParam<BodyCase> {};

QByteArray quoted(const QByteArray& bytes) { return '"' + bytes.toBase64() + '"'; }

TEST_P(BLEAccountSecretBodyTest, OnlyOneStringOfThirtyTwoBytesIsASecret) {
    test::ScriptedBackend backend;
    backend.answer = {200, GetParam().body};
    auto client = backend.clientWithSession();
    BLEAccountSecretService service(*client);
    LogCapture log;
    if (GetParam().logLine.isEmpty()) {
        EXPECT_EQ(test::awaitTask(service.fetchSecret()), QByteArray(32, '\x07'));
    } else {
        EXPECT_THROW(test::awaitTask(service.fetchSecret()), BLEAccountSecretInvalidResponseError);
        EXPECT_EQ(log.messages("BLEAccountSecret"), QStringList{GetParam().logLine});
    }
    ASSERT_EQ(backend.requests.size(), 1);
    EXPECT_EQ(backend.requests[0].path, "/rest/v1/rpc/ble_account_secret");
    EXPECT_EQ(backend.requests[0].body, "{}");
}

const QString kUndecodable = "ble_account_secret returned an undecodable response";
const QString kMalformed = "ble_account_secret returned a malformed key";

INSTANTIATE_TEST_SUITE_P(
    Cases, BLEAccountSecretBodyTest,
    testing::Values(BodyCase{"ThirtyTwoBytes", quoted(QByteArray(32, '\x07')), ""},
                    BodyCase{"ObjectHoldingTheText", "{\"secret\":" + quoted(QByteArray(32, '\x07')) + "}", kUndecodable},
                    BodyCase{"NotJson", "secret", kUndecodable},
                    BodyCase{"ThirtyOneBytes", quoted(QByteArray(31, '\x07')), kMalformed},
                    BodyCase{"ThirtyThreeBytes", quoted(QByteArray(33, '\x07')), kMalformed},
                    BodyCase{"EmptyString", "\"\"", kMalformed},
                    BodyCase{"TrailingLineBreak", "\"" + QByteArray(32, '\x07').toBase64() + "\\n\"", kMalformed},
                    BodyCase{"NotBase64", "\"!!not-base64!!\"", kMalformed}));

}  // namespace
