#include <gtest/gtest.h>

#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "support/TestSupport.h"

using namespace tamvelo;

namespace {
QByteArray header(std::uint32_t id, int index, int count, int total) {
    QByteArray h("TVK\x01", 4);
    h.append(char(id >> 24)).append(char(id >> 16)).append(char(id >> 8)).append(char(id));
    for (int v : {index, count, total}) h.append(char(v >> 8)).append(char(v));
    return h;
}
}  // namespace

TEST(BLEPayloadTransport, SingleByteFrameIsByteExact) {
    const auto frames = BLEPayloadTransport::frames(QByteArray("\xAB", 1), 185, 0x01020304);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 1);
    EXPECT_EQ(frames->first().toHex(), QByteArray("54564b01010203040000000100" "01ab"));
}

struct FramingCase {
    const char* name;
    qsizetype payloadLength;
    qsizetype limit;
    std::optional<QList<qsizetype>> frameLengths;  // nothing: refused; else first/last lengths and count
    qsizetype expectedCount;
};
TAMVELO_PRINT_CASE_BY_NAME(FramingCase)
class FramingTest : public testing::TestWithParam<FramingCase> {};

TEST_P(FramingTest, CutsAtTheChunkSize) {
    const FramingCase& c = GetParam();
    QByteArray payload(c.payloadLength, '\0');
    for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = char(i * 7);
    const auto frames = BLEPayloadTransport::frames(payload, c.limit);
    if (!c.frameLengths) {
        EXPECT_FALSE(frames);
        return;
    }
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), c.expectedCount);
    EXPECT_EQ(frames->first().size(), c.frameLengths->first());
    EXPECT_EQ(frames->last().size(), c.frameLengths->last());
    QByteArray joined;
    std::uint32_t id = BLEPayloadTransport::readUInt32(frames->first(), 4);
    for (qsizetype i = 0; i < frames->size(); ++i) {
        const auto frame = BLEPayloadTransport::parseFrame(frames->at(i));
        ASSERT_TRUE(frame) << i;
        EXPECT_EQ(frame->messageId, id);
        EXPECT_EQ(frame->index, i);
        EXPECT_EQ(frame->count, c.expectedCount);
        EXPECT_EQ(frame->totalLength, c.payloadLength);
        joined += frame->payload;
    }
    EXPECT_EQ(joined, payload);
}

INSTANTIATE_TEST_SUITE_P(
    BLEPayloadTransport, FramingTest,
    testing::Values(FramingCase{"one_byte", 1, 185, QList<qsizetype>{15, 15}, 1},
                    FramingCase{"exactly_one_chunk_512", 498, 512, QList<qsizetype>{512, 512}, 1},
                    FramingCase{"limit_above_ceiling", 498, 4096, QList<qsizetype>{512, 512}, 1},
                    FramingCase{"one_byte_over", 499, 512, QList<qsizetype>{512, 15}, 2},
                    FramingCase{"largest_payload", 32768, 512, QList<qsizetype>{512, 14 + 32768 % 498}, 66},
                    FramingCase{"one_byte_chunks", 32768, 15, QList<qsizetype>{15, 15}, 32768},
                    FramingCase{"too_large", 32769, 512, std::nullopt, 0},
                    FramingCase{"empty", 0, 512, std::nullopt, 0},
                    FramingCase{"limit_14", 10, 14, std::nullopt, 0}),
    testing::PrintToStringParamName());

TEST(BLEPayloadTransport, MessageIdsDifferPerCall) {
    const QByteArray payload(600, 'x');
    const auto a = BLEPayloadTransport::frames(payload, 185);
    const auto b = BLEPayloadTransport::frames(payload, 185);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->first().mid(4, 4), b->first().mid(4, 4));
}

struct ParseCase {
    const char* name;
    QByteArray data;
    bool parses;
};
TAMVELO_PRINT_CASE_BY_NAME(ParseCase)
class ParseFrameTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseFrameTest, RefusesMalformedFrames) {
    EXPECT_EQ(BLEPayloadTransport::parseFrame(GetParam().data).has_value(), GetParam().parses);
}

INSTANTIATE_TEST_SUITE_P(
    BLEPayloadTransport, ParseFrameTest,
    testing::Values(
        ParseCase{"version_two", QByteArray("TVK\x02", 4) + header(1, 0, 1, 1).mid(4) + "a", false},
        ParseCase{"header_only", header(1, 0, 1, 1), false},
        ParseCase{"index_equals_count", header(1, 3, 3, 10) + "a", false},
        ParseCase{"count_zero", header(1, 0, 0, 10) + "a", false},
        ParseCase{"total_zero", header(1, 0, 1, 0) + "a", false},
        ParseCase{"total_40000", header(1, 0, 1, 40000) + "a", false},
        ParseCase{"non_last_334_of_1000", header(1, 0, 3, 1000) + QByteArray(334, 'a'), true},
        ParseCase{"non_last_499_of_1000", header(1, 1, 3, 1000) + QByteArray(499, 'a'), true},
        ParseCase{"non_last_300_of_1000", header(1, 0, 3, 1000) + QByteArray(300, 'a'), false},
        ParseCase{"last_longer_than_total", header(1, 2, 3, 10) + QByteArray(50, 'a'), true},
        ParseCase{"garbage", QByteArray(40, '\xFF'), false}, ParseCase{"empty", QByteArray(), false}),
    testing::PrintToStringParamName());

TEST(BLEPayloadTransport, IsFramedLooksAtTheMagicOnly) {
    EXPECT_TRUE(BLEPayloadTransport::isFramed(QByteArray("TVK\x01", 4)));
    EXPECT_FALSE(BLEPayloadTransport::isFramed(QByteArray("TVK")));
    EXPECT_FALSE(BLEPayloadTransport::isFramed(QByteArray("TVK\x02", 4)));
    EXPECT_EQ(BLEPayloadTransport::readUInt32(QByteArray("\x00\xDE\xAD\xBE\xEF", 5), 1), 0xDEADBEEFu);
}
