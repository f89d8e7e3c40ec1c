#include <gtest/gtest.h>

#include "Platform/JSONCoding.h"
#include "TamveloBluetooth/BLEAuthMessage.h"
#include "TamveloBluetooth/SecureCommand.h"

using namespace tamvelo;

namespace {
const QDateTime referenceDate = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

TEST(BLEAuthMessage, MinimalRequestEncodesWithoutOptionalKeys) {
    BLEAuthMessage::AuthRequest request;
    request.userIdHash = QStringLiteral("6d894a");
    request.deviceName = QStringLiteral("Pixel");
    request.appVersion = QStringLiteral("1.0");
    request.timestamp = referenceDate.addSecs(10);
    const QByteArray json = BLEAuthMessage{BLEAuthMessage::authRequest{request}}.encode();
    EXPECT_EQ(json, QByteArray(R"({"authRequest":{"_0":{"userIdHash":"6d894a","deviceName":"Pixel","appVersion":"1.0","timestamp":10}}})"));
    const BLEAuthMessage back = BLEAuthMessage::decode(json);
    ASSERT_TRUE(back.as<BLEAuthMessage::authRequest>());
    EXPECT_EQ(*back.as<BLEAuthMessage::authRequest>(), request);
}

TEST(BLEAuthMessage, DecodesTheFullRequest) {
    const auto message = BLEAuthMessage::decode(
        R"({"authRequest":{"_0":{"protocolVersion":1,"userIdHash":"abcdef","deviceName":"d","appVersion":"2.1",
            "timestamp":0,"nonce":"n","connectionType":"guest","accountSecretAvailable":null,
            "clientNonce":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=","extra":5}},"other":1})");
    const auto* r = message.as<BLEAuthMessage::authRequest>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->protocolVersion, 1);
    EXPECT_EQ(r->timestamp, referenceDate);
    EXPECT_EQ(r->connectionType, QStringLiteral("guest"));
    EXPECT_EQ(r->accountSecretAvailable, std::nullopt);
    EXPECT_EQ(r->clientNonce, QByteArray(32, '\0'));
}

TEST(BLEAuthMessage, UnixTimestampReadsThirtyOneYearsLate) {
    const auto m = BLEAuthMessage::decode(
        R"({"authRequest":{"_0":{"userIdHash":"a","deviceName":"d","appVersion":"1","timestamp":978307200}}})");
    EXPECT_EQ(m.as<BLEAuthMessage::authRequest>()->timestamp.date().year(), 2032);
}

TEST(BLEAuthMessage, ChallengeBytesAsBase64) {
    BLEAuthMessage::ChallengeMessage c;
    c.protocolVersion = 1;
    c.challenge = QByteArray(32, '\0');
    c.macDeviceName = QStringLiteral("studio");
    EXPECT_EQ(BLEAuthMessage{BLEAuthMessage::challenge{c}}.encode(),
              QByteArray(R"({"challenge":{"_0":{"protocolVersion":1,"challenge":")") + QByteArray(43, 'A') +
                  R"(=","macDeviceName":"studio"}}})");
}

TEST(BLEAuthMessage, ResultWithReason) {
    const auto m = BLEAuthMessage::decode(
        R"({"authResult":{"_0":{"success":false,"failureReason":"authenticationFailed","attemptsRemaining":2}}})");
    const auto* r = m.as<BLEAuthMessage::authResult>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->failureReason, BLEAuthFailureReason::authenticationFailed);
    EXPECT_EQ(r->attemptsRemaining, 2);
    BLEAuthMessage::AuthResult blocked;
    blocked.failureReason = BLEAuthFailureReason::temporarilyBlocked;
    blocked.retryAfterSeconds = 60;
    EXPECT_EQ(BLEAuthMessage{BLEAuthMessage::authResult{blocked}}.encode(),
              QByteArray(R"({"authResult":{"_0":{"success":false,"failureReason":"temporarilyBlocked","retryAfterSeconds":60}}})"));
}

struct BadMessage {
    const char* name;
    QByteArray json;
};
class BLEAuthMessageRejectTest : public testing::TestWithParam<BadMessage> {};

TEST_P(BLEAuthMessageRejectTest, FailsAsAWhole) {
    EXPECT_THROW(BLEAuthMessage::decode(GetParam().json), json::DecodingError);
}

INSTANTIATE_TEST_SUITE_P(
    BLEAuthMessage, BLEAuthMessageRejectTest,
    testing::Values(
        BadMessage{"two_cases", R"({"authRequest":{"_0":{}},"challenge":{"_0":{}}})"},
        BadMessage{"no_case", R"({"hello":{"_0":{}}})"},
        BadMessage{"without_0_level", R"({"authRequest":{"userIdHash":"a","deviceName":"d","appVersion":"1","timestamp":0}})"},
        BadMessage{"response_without_confirmation", R"({"challengeResponse":{"_0":{"signature":"AA=="}}})"},
        BadMessage{"unknown_reason", R"({"authResult":{"_0":{"success":false,"failureReason":"nope"}}})"},
        BadMessage{"null_required", R"({"challenge":{"_0":{"challenge":null,"macDeviceName":"m"}}})"},
        BadMessage{"bad_base64", R"({"challengeResponse":{"_0":{"signature":"!!","pairingCodeConfirmed":true}}})"},
        BadMessage{"wrong_type", R"({"authResult":{"_0":{"success":"yes"}}})"},
        BadMessage{"truncated", R"({"authResult":{"_0":{"success":tr)"},
        BadMessage{"not_json", QByteArray("\xFF\xFE\x00", 3)},
        BadMessage{"deeply_nested", QByteArray(5000, '[') + QByteArray(5000, ']')},
        BadMessage{"oversized", QByteArray(R"({"authResult":{"_0":{"success":true,"errorMessage":")") + QByteArray(40000, 'x') + R"("}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecureCommand, KeepsTheCommandJsonAsSent) {
    const QByteArray json =
        R"({"protocolVersion":1,"sessionToken":"tok","command":{"nextSlide":{}},"timestamp":1.5,"messageId":"8C2E1C52-0000-4000-8000-000000000000"})";
    const SecureCommand c = SecureCommand::decode(json);
    EXPECT_EQ(c.command.toObject().keys(), QStringList{QStringLiteral("nextSlide")});
    EXPECT_EQ(c.timestamp, referenceDate.addMSecs(1500));
    EXPECT_EQ(c.encode(), json);
    EXPECT_THROW(SecureCommand::decode(R"({"sessionToken":"t","timestamp":0,"messageId":"m"})"), json::DecodingError);
}
