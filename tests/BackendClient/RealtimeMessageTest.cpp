// The realtime frame codec: what a received frame must hold to be taken at all.
#include "BackendClient/RealtimeMessage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

struct DecodeCase {
    const char* name;
    const char* frame;
    bool valid;
    const char* ref = "";
    const char* joinRef = "";
};
TAMVELO_PRINT_CASE_BY_NAME(DecodeCase)

class RealtimeMessageDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(RealtimeMessageDecodeTest, Decodes) {
    const DecodeCase& c = GetParam();
    const std::optional<RealtimeMessage> message = RealtimeMessage::decode(c.frame);
    ASSERT_EQ(message.has_value(), c.valid);
    if (!message) return;
    EXPECT_EQ(message->ref, QString::fromLatin1(c.ref));
    EXPECT_EQ(message->joinRef, QString::fromLatin1(c.joinRef));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RealtimeMessageDecodeTest,
    testing::Values(
        DecodeCase{"Reply", R"({"topic":"realtime:a","event":"phx_reply","payload":{"status":"ok"},"ref":"3","join_ref":"1"})", true, "3", "1"},
        DecodeCase{"ServerPushWithNullRefs", R"({"topic":"realtime:a","event":"broadcast","payload":{},"ref":null,"join_ref":null})", true},
        DecodeCase{"NumericRefs", R"({"topic":"t","event":"e","payload":{},"ref":7,"join_ref":2})", true, "7", "2"},
        DecodeCase{"MissingPayload", R"({"topic":"t","event":"e"})", true},
        DecodeCase{"PayloadNotAnObject", R"({"topic":"t","event":"e","payload":[1]})", false},
        DecodeCase{"TopicNotAString", R"({"topic":1,"event":"e","payload":{}})", false},
        DecodeCase{"NoEvent", R"({"topic":"t","payload":{}})", false},
        DecodeCase{"Array", R"(["1","1","t","e",{}])", false},
        DecodeCase{"NotJson", "{topic", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RealtimeMessageTest, EncodesAbsentRefsAsNull) {
    const RealtimeMessage message{QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {}, QStringLiteral("5"), {}};
    EXPECT_EQ(message.encode(), QByteArray(R"({"event":"heartbeat","join_ref":null,"payload":{},"ref":"5","topic":"phoenix"})"));
}

}  // namespace
}  // namespace tamvelo::test
