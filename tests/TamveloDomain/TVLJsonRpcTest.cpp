#include "TamveloDomain/PresentationControlEnvelopes.h"
#include "TamveloDomain/TVLMethod.h"
#include "TamveloDomain/TVLResults.h"

#include <cmath>
#include <gtest/gtest.h>

#include "WireTestSupport.h"
#include "support/TestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;
using V = AnyCodableValue;

namespace {

struct ValueCase {
    const char* name;
    const char* json;
    AnyCodableValue expected;
    const char* written;  // what the value writes back
};
TAMVELO_PRINT_CASE_BY_NAME(ValueCase)

class ValueReading : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueReading, KeepsIntegersFractionsAndTextApart) {
    const auto& c = GetParam();
    EXPECT_EQ(decodeWire<AnyCodableValue>(c.json), c.expected);
    EXPECT_EQ(encodeWire(c.expected), QString::fromUtf8(c.written));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValueReading,
    ::testing::Values(ValueCase{"true", "true", V::boolean(true), "true"},
                      ValueCase{"one", "1", V::integer(1), "1"},
                      ValueCase{"oneAndHalf", "1.5", V::fraction(1.5), "1.5"},
                      ValueCase{"twoPointZero", "2.0", V::integer(2), "2"},
                      ValueCase{"exponentInteger", "3e0", V::integer(3), "3"},
                      ValueCase{"huge", "1e20", V::fraction(1e20), "1e+20"},
                      ValueCase{"maxInt", "9223372036854775807", V::integer(9223372036854775807LL),
                                "9223372036854775807"},
                      ValueCase{"minInt", "-9223372036854775808", V::integer(std::numeric_limits<qint64>::min()),
                                "-9223372036854775808"},
                      ValueCase{"digitText", R"("2")", V::string(QStringLiteral("2")), R"("2")"},
                      ValueCase{"null", "[null]", V::array({V::null()}), "[null]"},
                      ValueCase{"array", R"([1,"a",null,[2.5]])",
                                V::array({V::integer(1), V::string(QStringLiteral("a")), V::null(),
                                          V::array({V::fraction(2.5)})}),
                                R"([1,"a",null,[2.5]])"},
                      ValueCase{"object", R"({"b":false,"a":{"n":null}})",
                                V::object({{QStringLiteral("a"), V::object({{QStringLiteral("n"), V::null()}})},
                                           {QStringLiteral("b"), V::boolean(false)}}),
                                R"({"a":{"n":null},"b":false})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnyCodableValue, IntegralDoubleIsWrittenAsIntegerAndReadsBackAsOne) {
    const V three = V::fraction(3.0);
    EXPECT_EQ(encodeWire(three), QStringLiteral("3"));
    const V back = decodeWire<V>("3");
    EXPECT_EQ(back, V::integer(3));
    EXPECT_NE(back, three);
    EXPECT_EQ(decodeWire<V>(encodeWire(V::fraction(2.5)).toUtf8().constData()), V::fraction(2.5));
}

TEST(AnyCodableValue, EqualityStaysWithinACase) {
    EXPECT_NE(V::integer(1), V::fraction(1.0));
    EXPECT_NE(V::integer(1), V::boolean(true));
    EXPECT_EQ(V::fraction(0.0), V::fraction(-0.0));
    EXPECT_NE(V::fraction(NAN), V::fraction(NAN));
    EXPECT_EQ(decodeWire<V>(R"({"a":1,"b":[true]})"), decodeWire<V>(R"({"b":[true],"a":1})"));
}

TEST(AnyCodableValue, IntValueTruncatesFiniteDoublesOnly) {
    EXPECT_EQ(V::fraction(2.9).intValue(), 2);
    EXPECT_EQ(V::fraction(-2.9).intValue(), -2);
    EXPECT_EQ(V::fraction(1e19).intValue(), std::nullopt);
    EXPECT_EQ(V::fraction(9223372036854775808.0).intValue(), std::nullopt);
    EXPECT_EQ(V::fraction(-9223372036854775808.0).intValue(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(V::fraction(NAN).intValue(), std::nullopt);
    EXPECT_EQ(V::fraction(INFINITY).intValue(), std::nullopt);
    EXPECT_EQ(V::boolean(true).intValue(), std::nullopt);
    EXPECT_EQ(V::string(QStringLiteral("3")).intValue(), std::nullopt);
    EXPECT_EQ(V::string(QStringLiteral("3")).stringValue(), QStringLiteral("3"));
    EXPECT_EQ(V::integer(3).stringValue(), std::nullopt);
}

TEST(AnyCodableValue, NestingBeyondTheCapIsADecodingError) {
    const QByteArray deep = QByteArray(json::maxNestingDepth + 5, '[') + QByteArray(json::maxNestingDepth + 5, ']');
    EXPECT_THROW(json::platformJSONDecoder().decode<V>(deep), json::DecodingError);
    const QByteArray shallow = QByteArray(10, '[') + QByteArray(10, ']');
    EXPECT_NO_THROW(json::platformJSONDecoder().decode<V>(shallow));
}

TEST(AnyCodableValue, NonFiniteDoubleCannotBeWritten) {
    EXPECT_THROW(encodeWire(V::fraction(INFINITY)), json::EncodingError);
    const auto request = TVLJsonRpcRequest::make(1, TVLMethod::gotoSlide, AnyCodableObject{{"slide", V::fraction(NAN)}});
    EXPECT_THROW(encodeWire(request), json::EncodingError);
}

TEST(TVLJsonRpc, WorkedExamples) {
    EXPECT_EQ(encodeWire(TVLJsonRpcRequest::make(7, TVLMethod::gotoSlide, AnyCodableObject{{"slide", V::integer(3)}})),
              QStringLiteral(R"({"jsonrpc":"2.0","id":7,"method":"navigation/goto","params":{"slide":3}})"));
    EXPECT_EQ(encodeWire(TVLJsonRpcRequest::make(8, TVLMethod::next)),
              QStringLiteral(R"({"jsonrpc":"2.0","id":8,"method":"navigation/next"})"));
    EXPECT_EQ(encodeWire(TVLJsonRpcResponse::success(7, V::object({{"ok", V::boolean(true)}}))),
              QStringLiteral(R"({"jsonrpc":"2.0","id":7,"result":{"ok":true}})"));
    EXPECT_EQ(encodeWire(TVLJsonRpcResponse::failure(
                  9, TVLJsonRpcError::make(-32602, QStringLiteral("Missing or non-integer 'slide' parameter")))),
              QStringLiteral(R"({"jsonrpc":"2.0","id":9,"error":{"code":-32602,"message":"Missing or non-integer 'slide' parameter"}})"));
    EXPECT_EQ(encodeWire(TVLJsonRpcError::make(-32000, QStringLiteral("x"), V::array({}))),
              QStringLiteral(R"({"code":-32000,"message":"x","data":[]})"));
}

TEST(TVLJsonRpc, RequestReading) {
    const auto nullParams =
        decodeWire<TVLJsonRpcRequest>(R"({"jsonrpc":"2.0","id":1,"method":"navigation/next","params":null})");
    EXPECT_FALSE(nullParams.params.has_value());
    EXPECT_EQ(nullParams.method, TVLMethod::next);
    const auto withNull =
        decodeWire<TVLJsonRpcRequest>(R"({"jsonrpc":"2.0","id":1,"method":"m","params":{"slide":null}})");
    ASSERT_TRUE(withNull.params);
    EXPECT_EQ(withNull.params->at("slide"), V::null());
    EXPECT_TRUE(decodeFailure<TVLJsonRpcRequest>(R"({"jsonrpc":"2.0","id":1,"method":"m","params":[1]})"));
    EXPECT_TRUE(decodeFailure<TVLJsonRpcRequest>(R"({"jsonrpc":"2.0","id":"1","method":"m"})"));
    EXPECT_TRUE(decodeFailure<TVLJsonRpcRequest>(R"({"jsonrpc":"2.0","id":1.5,"method":"m"})"));
    EXPECT_TRUE(decodeFailure<TVLJsonRpcRequest>(R"({"jsonrpc":"2.0","method":"m"})"));
    EXPECT_TRUE(decodeFailure<TVLJsonRpcRequest>(R"({"id":1,"method":"m"})"));
    EXPECT_EQ(decodeWire<TVLJsonRpcRequest>(R"({"jsonrpc":"1.0","id":1,"method":"m","x":2})").jsonrpc,
              QStringLiteral("1.0"));
}

TEST(TVLJsonRpc, ResponseReading) {
    const auto nullResult = decodeWire<TVLJsonRpcResponse>(R"({"jsonrpc":"2.0","id":4,"result":null})");
    EXPECT_FALSE(nullResult.result.has_value());
    const auto neither = decodeWire<TVLJsonRpcResponse>(R"({"jsonrpc":"2.0","id":4})");
    EXPECT_FALSE(neither.result || neither.error);
    EXPECT_EQ(encodeWire(neither), QStringLiteral(R"({"jsonrpc":"2.0","id":4})"));
    const auto error =
        decodeWire<TVLJsonRpcResponse>(R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"m","data":{"a":1.5}}})");
    ASSERT_TRUE(error.error);
    EXPECT_EQ(error.error->code, -32601);
    EXPECT_EQ(error.error->data, V::object({{"a", V::fraction(1.5)}}));
    EXPECT_TRUE(decodeFailure<TVLJsonRpcResponse>(R"({"jsonrpc":"2.0","id":4,"error":{"message":"m"}})"));
    EXPECT_TRUE(decodeFailure<TVLJsonRpcResponse>(R"({"jsonrpc":"2.0","id":4,"error":{"code":1.5,"message":"m"}})"));
}

TEST(TVLMethodNames, AreTheProtocolStrings) {
    const QStringList names{TVLMethod::initialize,   TVLMethod::shutdown, TVLMethod::next,     TVLMethod::previous,
                            TVLMethod::gotoSlide,    TVLMethod::gotoSection, TVLMethod::stateChanged,
                            TVLMethod::start,        TVLMethod::stop,     TVLMethod::pause,    TVLMethod::resume,
                            TVLMethod::blackout,     TVLMethod::whiteout, TVLMethod::normal,   TVLMethod::notes,
                            TVLMethod::metadata,     TVLMethod::sections, TVLMethod::timerElapsed,
                            TVLMethod::previewNext,  TVLMethod::paceSection, TVLMethod::capabilitiesUpdated};
    EXPECT_EQ(names.join(','),
              QStringLiteral("tvl/initialize,tvl/shutdown,navigation/next,navigation/previous,navigation/goto,"
                             "navigation/gotoSection,state/changed,lifecycle/start,lifecycle/stop,lifecycle/pause,"
                             "lifecycle/resume,display/blackout,display/whiteout,display/normal,content/notes,"
                             "content/metadata,content/sections,timer/elapsed,preview/next,pace/section,"
                             "capabilities/updated"));
}

TEST(TVLCapabilitiesCoding, DottedMemberNamesAndOptionalDisplay) {
    TVLCapabilities capabilities{true, false, true, std::nullopt, true, false, false};
    EXPECT_EQ(encodeWire(capabilities),
              QStringLiteral(R"({"navigation.jump":true,"navigation.sections":false,"lifecycle":true,)"
                             R"("content.notes":true,"content.metadata":false,"timer":false})"));
    TVLCapabilities withDisplay = capabilities;
    withDisplay.display = TVLDisplayCapabilities{true, false};
    EXPECT_EQ(encodeWire(withDisplay),
              QStringLiteral(R"({"navigation.jump":true,"navigation.sections":false,"lifecycle":true,)"
                             R"("display":{"blackout":true,"whiteout":false},"content.notes":true,)"
                             R"("content.metadata":false,"timer":false})"));
    EXPECT_EQ(decodeWire<TVLCapabilities>(encodeWire(withDisplay).toUtf8().constData()), withDisplay);
    EXPECT_NE(capabilities, (TVLCapabilities{true, false, true, TVLDisplayCapabilities{}, true, false, false}));
    EXPECT_TRUE(decodeFailure<TVLCapabilities>(
        R"({"navigation.jump":true,"navigation.sections":false,"lifecycle":true,"content.notes":true,"content.metadata":false})"));
    EXPECT_TRUE(decodeFailure<TVLCapabilities>(
        R"({"navigationJump":true,"navigationSections":false,"lifecycle":true,"contentNotes":true,"contentMetadata":false,"timer":true})"));
    EXPECT_EQ(decodeWire<TVLCapabilities>(
                  R"({"navigation.jump":true,"navigation.sections":false,"lifecycle":true,"display":null,"content.notes":true,"content.metadata":false,"timer":false})"),
              capabilities);
    EXPECT_TRUE(decodeFailure<TVLDisplayCapabilities>(R"({"blackout":true})"));
}

TEST(TVLResultsCoding, RequiredAndOptionalMembers) {
    const auto state = decodeWire<TVLSlideState>(R"({"slide":3,"total":10})");
    EXPECT_EQ(state.slide, 3);
    EXPECT_FALSE(state.isPlaying || state.section || state.fragment || state.fragmentTotal);
    EXPECT_TRUE(decodeFailure<TVLMetadataResult>(R"({"slideCount":3})"));
    EXPECT_TRUE(decodeWire<TVLMetadataResult>(R"({"slideCount":3,"sections":[]})").sections.empty());
    const auto init = decodeWire<TVLInitializeResult>(
        R"({"protocolVersion":"1.0","presentation":{"slideCount":12,"name":null},"capabilities":{"navigation.jump":true,"navigation.sections":true,"lifecycle":false,"content.notes":false,"content.metadata":true,"timer":true}})");
    EXPECT_EQ(init.presentation.slideCount, 12);
    EXPECT_FALSE(init.presentation.name.has_value());
    EXPECT_EQ(encodeWire(TVLNotesResult{2, std::nullopt}), QStringLiteral(R"({"slide":2})"));
    EXPECT_EQ(encodeWire(TVLSection{QStringLiteral("s1"), QStringLiteral("Intro"), 1, 4}),
              QStringLiteral(R"({"id":"s1","title":"Intro","slideStart":1,"slideEnd":4})"));
}

TEST(ControlEnvelopes, GrantIdIsReadInEitherCaseAndWrittenUpper) {
    const char* lower =
        R"({"controlGrantId":"0f8e2a9c-1b2d-4e5f-8a9b-0c1d2e3f4a5b","clientRequestId":"r-1",)"
        R"("request":{"jsonrpc":"2.0","id":3,"method":"navigation/next"}})";
    const auto envelope = decodeWire<PresentationControlCommandEnvelope>(lower);
    EXPECT_EQ(envelope.controlGrantId, QUuid(QStringLiteral("0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B")));
    EXPECT_EQ(encodeWire(envelope),
              QStringLiteral(R"({"controlGrantId":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B","clientRequestId":"r-1",)"
                             R"("request":{"jsonrpc":"2.0","id":3,"method":"navigation/next"}})"));

    const auto answer = PresentationControlResponseEnvelope::answering(
        envelope, TVLJsonRpcResponse::failure(3, TVLJsonRpcError::make(-32001, QStringLiteral("No"))));
    EXPECT_EQ(encodeWire(answer),
              QStringLiteral(R"({"controlGrantId":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B","clientRequestId":"r-1",)"
                             R"("response":{"jsonrpc":"2.0","id":3,"error":{"code":-32001,"message":"No"}}})"));
}

TEST(ControlEnvelopes, MalformedEnvelopesFailWhole) {
    EXPECT_TRUE(decodeFailure<PresentationControlCommandEnvelope>(
        R"({"controlGrantId":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B","request":{"jsonrpc":"2.0","id":3,"method":"m"}})"));
    EXPECT_TRUE(decodeFailure<PresentationControlCommandEnvelope>(
        R"({"controlGrantId":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B","clientRequestId":"r","request":{"jsonrpc":"2.0","method":"m"}})"));
    EXPECT_TRUE(decodeFailure<PresentationControlCommandEnvelope>(
        R"({"controlGrantId":"not-a-uuid","clientRequestId":"r","request":{"jsonrpc":"2.0","id":3,"method":"m"}})"));
    EXPECT_TRUE(decodeFailure<PresentationControlResponseEnvelope>(
        R"({"controlGrantId":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B","clientRequestId":"r"})"));
}

}  // namespace
