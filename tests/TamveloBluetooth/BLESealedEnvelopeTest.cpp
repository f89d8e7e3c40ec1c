#include <gtest/gtest.h>

#include "Platform/JSONCoding.h"
#include "TamveloBluetooth/BLESealedEnvelope.h"
#include "support/TestSupport.h"

#include <optional>

using namespace tamvelo;

namespace {
QByteArray patterned(qsizetype length, unsigned seed) {
    QByteArray out(length, '\0');
    for (qsizetype i = 0; i < length; ++i) out[i] = char((i * 37 + seed * 101 + (i >> 3)) & 0xFF);
    return out;
}

std::optional<BLESealedEnvelope> decoded(const QByteArray& text) {
    try {
        return BLESealedEnvelope::decode(text);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

std::optional<BLESealedEnvelope> decodedByPlatform(const QByteArray& text) {
    try {
        return json::platformJSONDecoder().decode<BLESealedEnvelope>(text);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}
}  // namespace

// Expected texts from Python: json.dumps(..., separators=(',', ':')) with base64.b64encode.
TEST(BLESealedEnvelope, WritesThePlatformCodersBytes) {
    EXPECT_EQ(BLESealedEnvelope({true, 0, QByteArray()}).encode(), R"({"encrypted":true,"counter":0,"box":""})");
    EXPECT_EQ(BLESealedEnvelope({true, 9223372036854775807ull, QByteArray("\xff\xfe\x00", 3)}).encode(),
              R"({"encrypted":true,"counter":9223372036854775807,"box":"//4A"})");
    EXPECT_EQ(BLESealedEnvelope({false, 42, QByteArray("hello world, sealed!")}).encode(),
              R"({"encrypted":false,"counter":42,"box":"aGVsbG8gd29ybGQsIHNlYWxlZCE="})");
    EXPECT_THROW((void)BLESealedEnvelope({true, 9223372036854775808ull, {}}).encode(), json::EncodingError);
    // Every box length across the block sizes of the fast path and its tails.
    for (qsizetype length = 0; length < 200; ++length) {
        const BLESealedEnvelope envelope{true, std::uint64_t(length * 1000003), patterned(length, unsigned(length))};
        ASSERT_EQ(envelope.encode(), json::platformJSONEncoder().encode(envelope)) << length;
        ASSERT_EQ(BLESealedEnvelope::decode(envelope.encode()), envelope) << length;
    }
}

struct ReadCase {
    const char* name;
    QByteArray text;
    std::optional<BLESealedEnvelope> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(ReadCase)

class BLESealedEnvelopeReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BLESealedEnvelopeReadTest, ReadsWhatThePlatformDecoderReads) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(decoded(c.text), c.expected);
    EXPECT_EQ(decoded(c.text), decodedByPlatform(c.text));
}

namespace {
// 48 bytes 0..47 in Base64: two whole blocks of the fast path.
const QByteArray block = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v";
BLESealedEnvelope blockEnvelope(std::uint64_t counter) { return {true, counter, patterned(0, 0)}; }
QByteArray withBox(const QByteArray& box) { return R"({"encrypted":true,"counter":7,"box":")" + box + R"("})"; }
BLESealedEnvelope counting() {
    QByteArray bytes(48, '\0');
    for (int i = 0; i < 48; ++i) bytes[i] = char(i);
    return {true, 7, bytes};
}
QByteArray corrupted(qsizetype at, char c) {
    QByteArray box = block;
    box[at] = c;
    return withBox(box);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Forms, BLESealedEnvelopeReadTest,
    ::testing::Values(
        ReadCase{"usual", withBox(block), counting()},
        ReadCase{"otherOrderAndSpaces",
                 QByteArray(" {\"box\": \"") + block + "\",\n \"counter\" : 7, \"encrypted\": true, \"x\": [1]}\n",
                 counting()},
        ReadCase{"counterAsFraction", QByteArray(R"({"encrypted":true,"counter":7.0,"box":")") + block + "\"}",
                 counting()},
        ReadCase{"counterWithLeadingZero", QByteArray(R"({"encrypted":true,"counter":07,"box":")") + block + "\"}",
                 std::nullopt},
        ReadCase{"counterAboveSignedRange", R"({"encrypted":true,"counter":9223372036854775808,"box":""})",
                 std::nullopt},
        ReadCase{"counterNegative", R"({"encrypted":true,"counter":-1,"box":""})", std::nullopt},
        ReadCase{"largestCounter", R"({"encrypted":true,"counter":9223372036854775807,"box":""})",
                 BLESealedEnvelope{true, 9223372036854775807ull, {}}},
        ReadCase{"zeroCounter", R"({"encrypted":true,"counter":0,"box":""})", blockEnvelope(0)},
        ReadCase{"notEncrypted", R"({"encrypted":false,"counter":1,"box":"AA=="})",
                 BLESealedEnvelope{false, 1, QByteArray(1, '\0')}},
        ReadCase{"onePadding", withBox("AAE="), BLESealedEnvelope{true, 7, QByteArray("\x00\x01", 2)}},
        ReadCase{"twoPadding", withBox("AA=="), BLESealedEnvelope{true, 7, QByteArray(1, '\0')}},
        ReadCase{"unusedBitsIgnored", withBox("AB=="), BLESealedEnvelope{true, 7, QByteArray(1, '\0')}},
        ReadCase{"threePadding", withBox("A==="), std::nullopt},
        ReadCase{"paddingInside", withBox("AA==AAAA"), std::nullopt},
        ReadCase{"notWholeGroups", withBox("AAECA"), std::nullopt},
        ReadCase{"urlAlphabet", corrupted(5, '-'), std::nullopt},
        ReadCase{"spaceInFirstBlock", corrupted(0, ' '), std::nullopt},
        ReadCase{"highByteInFirstBlock", corrupted(31, '\xc3'), std::nullopt},
        ReadCase{"paddingInSecondBlock", corrupted(40, '='), std::nullopt},
        ReadCase{"nulInTail", corrupted(63, '\0'), std::nullopt},
        ReadCase{"escapedCharacter", R"({"encrypted":true,"counter":7,"box":"\u0041AAA"})",
                 BLESealedEnvelope{true, 7, QByteArray(3, '\0')}},
        ReadCase{"missingBox", R"({"encrypted":true,"counter":7})", std::nullopt},
        ReadCase{"trailingText", withBox(block) + "x", std::nullopt},
        ReadCase{"truncated", withBox(block).chopped(1), std::nullopt}));
