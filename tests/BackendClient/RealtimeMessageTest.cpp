// The realtime frame codec: what a received frame must hold to be taken at all.
#include "BackendClient/RealtimeMessage.h"
#include "support/TestSupport.h"

#include <QJsonObject>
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

TEST(RealtimeMessageTest, ArrayFormOfVersionTwo) {
    const auto v2 = RealtimeProtocolVersion::V2_0_0;
    const RealtimeMessage join{QStringLiteral("realtime:a"), QStringLiteral("phx_join"), {{"config", QJsonObject()}},
                               QStringLiteral("2"), QStringLiteral("2")};
    EXPECT_EQ(join.encode(v2), QByteArray(R"(["2","2","realtime:a","phx_join",{"config":{}}])"));
    const RealtimeMessage heartbeat{QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {}, QStringLiteral("5"), {}};
    EXPECT_EQ(heartbeat.encode(v2), QByteArray(R"([null,"5","phoenix","heartbeat",{}])"));

    const auto reply = RealtimeMessage::decode(R"(["1","3","realtime:a","phx_reply",{"status":"ok"}])", v2);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ref, QStringLiteral("3"));
    EXPECT_EQ(reply->joinRef, QStringLiteral("1"));
    EXPECT_EQ(reply->event, QStringLiteral("phx_reply"));
    for (const char* bad : {R"({"topic":"t","event":"e","payload":{}})", R"(["1","3","t","e"])", R"([null,null,1,"e",{}])",
                            R"([null,null,"t","e",[1]])"})
        EXPECT_FALSE(RealtimeMessage::decode(bad, v2)) << bad;
}

TEST(RealtimeMessageTest, BinaryBroadcastsOfVersionTwo) {
    const auto frame = [](const QByteArray& topic, const QByteArray& event, const QByteArray& meta, char encoding,
                          const QByteArray& payload) {
        QByteArray out;
        out.append(char(4)).append(char(topic.size())).append(char(event.size())).append(char(meta.size())).append(encoding);
        return out + topic + event + meta + payload;
    };
    const auto message = RealtimeMessage::decodeBinary(
        frame("realtime:room", "tvl:next", R"({"sender_user_id":"u-1"})", 1, R"({"slide":2})"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->topic, QStringLiteral("realtime:room"));
    EXPECT_EQ(message->event, QStringLiteral("broadcast"));
    EXPECT_EQ(message->payload, (QJsonObject{{"type", "broadcast"}, {"event", "tvl:next"},
                                             {"payload", QJsonObject{{"slide", 2}}}, {"sender_user_id", "u-1"}}));
    EXPECT_TRUE(message->ref.isEmpty());
    EXPECT_TRUE(RealtimeMessage::decodeBinary(frame("realtime:room", "e", {}, 1, "[1]")));
    // Raw bytes, another kind, a cut frame or a payload that is no JSON are not taken.
    EXPECT_FALSE(RealtimeMessage::decodeBinary(frame("realtime:room", "e", {}, 0, "raw")));
    QByteArray otherKind = frame("realtime:room", "e", {}, 1, "{}");
    otherKind[0] = 3;
    EXPECT_FALSE(RealtimeMessage::decodeBinary(otherKind));
    EXPECT_FALSE(RealtimeMessage::decodeBinary(frame("realtime:room", "e", {}, 1, "{}").left(8)));
    EXPECT_FALSE(RealtimeMessage::decodeBinary(frame("realtime:room", "e", {}, 1, "{no")));
}

TEST(RealtimeMessageTest, EncodesAbsentRefsAsNull) {
    const RealtimeMessage message{QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {}, QStringLiteral("5"), {}};
    EXPECT_EQ(message.encode(), QByteArray(R"({"event":"heartbeat","join_ref":null,"payload":{},"ref":"5","topic":"phoenix"})"));
}

}  // namespace
}  // namespace tamvelo::test
