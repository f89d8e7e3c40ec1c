// The gate in front of every script message, and the origins it compares.
#include "TamveloBrowser/BridgeMessageGate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using Reason = BridgeMessageGate::RejectionReason;

std::optional<BridgeOrigin> origin(const char* url) { return BridgeOrigin::fromURL(QUrl(QString::fromLatin1(url))); }

AnyCodableValue body(AnyCodableObject members) { return AnyCodableValue::object(std::move(members)); }
AnyCodableValue text(const char* s) { return AnyCodableValue::string(QString::fromLatin1(s)); }

struct OriginCase {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};
TAMVELO_PRINT_CASE_BY_NAME(OriginCase)

class BridgeOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(BridgeOriginTest, ComparesSchemeHostAndPort) {
    const auto a = origin(GetParam().a);
    const auto b = origin(GetParam().b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a == *b, GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeOriginTest, ::testing::Values(
    OriginCase{"UpperCaseHostAndDefaultPort", "http://EXAMPLE.com/deck", "http://example.com:80/other", true},
    OriginCase{"HttpsWithoutPortIs443", "https://example.com/", "https://example.com:443/", true},
    OriginCase{"OtherPort", "http://example.com/", "http://example.com:8080/", false},
    OriginCase{"OtherScheme", "http://example.com/", "https://example.com/", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeOriginTest, NonWebAddressesHaveNoOrigin) {
    for (const char* url : {"about:blank", "file:///tmp/x.html", "data:text/html,hi", "ftp://example.com/"})
        EXPECT_FALSE(origin(url).has_value()) << url;
    EXPECT_FALSE(BridgeOrigin::fromURL(std::nullopt).has_value());
}

struct GateCase {
    const char* name;
    QString handler;
    bool mainFrame;
    const char* frame;
    const char* document;
    std::optional<AnyCodableValue> body;
    std::optional<Reason> rejected;
};
TAMVELO_PRINT_CASE_BY_NAME(GateCase)

class BridgeMessageGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(BridgeMessageGateTest, DecidesInOrder) {
    const GateCase& c = GetParam();
    const BridgeMessageGate gate{{QStringLiteral("tamveloBridge"), QStringLiteral("tamveloTVL")}};
    const auto decision = gate.evaluate({c.handler, c.mainFrame, origin(c.frame), origin(c.document), c.body});
    if (c.rejected) {
        ASSERT_TRUE(std::holds_alternative<Reason>(decision));
        EXPECT_EQ(std::get<Reason>(decision), *c.rejected);
    } else {
        ASSERT_TRUE(std::holds_alternative<BridgeMessageGate::Accepted>(decision));
        const auto& accepted = std::get<BridgeMessageGate::Accepted>(decision);
        EXPECT_EQ(accepted.action, QStringLiteral("slideChanged"));
        EXPECT_EQ(accepted.payload.size(), 2u);
    }
}

const QString bridge = QStringLiteral("tamveloBridge");
const char* page = "https://deck.example/";
const AnyCodableValue good = body({{QStringLiteral("action"), text("slideChanged")},
                                   {QStringLiteral("slide"), AnyCodableValue::integer(3)}});

INSTANTIATE_TEST_SUITE_P(Cases, BridgeMessageGateTest, ::testing::Values(
    GateCase{"Accepted", bridge, true, page, page, good, std::nullopt},
    GateCase{"WrongHandlerBeforeAllElse", QStringLiteral("other"), false, "about:blank", page, std::nullopt,
             Reason::wrongHandlerName},
    GateCase{"SubFrame", bridge, false, page, page, good, Reason::notMainFrame},
    GateCase{"BlankDocument", bridge, true, page, "about:blank", good, Reason::originMismatch},
    GateCase{"HttpFrameOnHttpsPage", bridge, true, "http://deck.example/", page, good, Reason::originMismatch},
    GateCase{"StringBody", bridge, true, page, page, text("hi"), Reason::malformedBody},
    GateCase{"ArrayBody", bridge, true, page, page, AnyCodableValue::array({}), Reason::malformedBody},
    GateCase{"NoBody", bridge, true, page, page, std::nullopt, Reason::malformedBody},
    GateCase{"EmptyObject", bridge, true, page, page, body({}), Reason::missingAction},
    GateCase{"EmptyAction", bridge, true, page, page, body({{QStringLiteral("action"), text("")}}),
             Reason::missingAction},
    GateCase{"NumberAction", bridge, true, page, page,
             body({{QStringLiteral("action"), AnyCodableValue::integer(1)}}), Reason::missingAction}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamvelo
