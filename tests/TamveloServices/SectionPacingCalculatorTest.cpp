#include "TamveloServices/SectionPacingCalculator.h"

#include "Platform/JSONCoding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

PresentationSection section(const char* id, qint64 start, qint64 end, double target = 100) {
    return {QString::fromLatin1(id), QStringLiteral("Section ") + QString::fromLatin1(id), start, end, target};
}

struct Judged {
    const char* sectionId;
    PaceVerdict verdict;
};

struct PacingCase {
    const char* name;
    std::vector<PresentationSection> sections;
    qint64 currentSlide;
    double elapsed;
    std::optional<Judged> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(PacingCase)

class SectionPacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(SectionPacing, JudgesTheEarliestStartingSectionOfTheSlide) {
    const auto& c = GetParam();
    const auto snapshot = SectionPacingCalculator::snapshot(c.sections, c.currentSlide, c.elapsed);
    ASSERT_EQ(snapshot.has_value(), c.expected.has_value());
    if (!snapshot) return;
    const auto& judged = *std::find_if(c.sections.begin(), c.sections.end(), [&](const auto& s) {
        return s.id == QLatin1String(c.expected->sectionId);
    });
    const PaceSnapshot expected{judged.id, judged.title, c.elapsed, judged.targetDuration, c.expected->verdict};
    EXPECT_EQ(*snapshot, expected);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Sections, SectionPacing,
    ::testing::Values(
        PacingCase{"outerOfNested", {section("outer", 1, 10), section("inner", 3, 5)}, 4, 100,
                   Judged{"outer", PaceVerdict::onPace}},
        PacingCase{"outerListedLast", {section("inner", 3, 5), section("outer", 1, 10)}, 4, 100,
                   Judged{"outer", PaceVerdict::onPace}},
        PacingCase{"equalStartsFirstListed", {section("long", 3, 6), section("short", 3, 4)}, 4, 100,
                   Judged{"long", PaceVerdict::onPace}},
        PacingCase{"equalStartsOtherOrder", {section("short", 3, 4), section("long", 3, 6)}, 4, 100,
                   Judged{"short", PaceVerdict::onPace}},
        PacingCase{"singleSlide", {section("one", 4, 4)}, 4, 100, Judged{"one", PaceVerdict::onPace}},
        PacingCase{"lastSlideIncluded", {section("s", 2, 5)}, 5, 100, Judged{"s", PaceVerdict::onPace}},
        PacingCase{"afterEnd", {section("s", 2, 5)}, 6, 100, std::nullopt},
        PacingCase{"endBeforeStart", {section("backwards", 5, 3)}, 4, 100, std::nullopt},
        PacingCase{"startAtZero", {section("zero", 0, 5)}, 3, 100, std::nullopt},
        PacingCase{"unusableEarlierStartSkipped", {section("zero", 0, 5), section("ok", 2, 5)}, 3, 100,
                   Judged{"ok", PaceVerdict::onPace}},
        PacingCase{"currentSlideZero", {section("s", 1, 10)}, 0, 100, std::nullopt},
        PacingCase{"noSections", {}, 1, 100, std::nullopt},
        PacingCase{"zeroTargetWinsWithoutFallback", {section("free", 1, 10, 0), section("timed", 2, 5, 100)}, 3, 100,
                   std::nullopt},
        PacingCase{"negativeTarget", {section("s", 1, 10, -5)}, 3, 0, std::nullopt},
        PacingCase{"nanTarget", {section("s", 1, 10, kNaN)}, 3, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Verdicts, SectionPacing,
    ::testing::Values(
        PacingCase{"exactlyOnTarget", {section("s", 1, 10)}, 3, 100, Judged{"s", PaceVerdict::onPace}},
        PacingCase{"upperBoundIsOnPace", {section("s", 1, 10)}, 3, 110, Judged{"s", PaceVerdict::onPace}},
        PacingCase{"justAboveUpperBound", {section("s", 1, 10)}, 3, std::nextafter(110.0, kInfinity),
                   Judged{"s", PaceVerdict::behind}},
        PacingCase{"lowerBoundIsOnPace", {section("s", 1, 10)}, 3, 90, Judged{"s", PaceVerdict::onPace}},
        PacingCase{"justBelowLowerBound", {section("s", 1, 10)}, 3, std::nextafter(90.0, -kInfinity),
                   Judged{"s", PaceVerdict::ahead}},
        PacingCase{"justStarted", {section("s", 1, 10)}, 3, 0, Judged{"s", PaceVerdict::ahead}},
        PacingCase{"farBehind", {section("s", 1, 10)}, 3, 1000, Judged{"s", PaceVerdict::behind}},
        PacingCase{"smallTargetMargin", {section("s", 1, 10, 30)}, 3, 33.5, Judged{"s", PaceVerdict::behind}},
        PacingCase{"smallTargetWithinMargin", {section("s", 1, 10, 30)}, 3, 27.5, Judged{"s", PaceVerdict::onPace}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaceSnapshotJson, EncodesWithTheVerdictAsRawText) {
    const PaceSnapshot snapshot{QStringLiteral("intro"), QStringLiteral("Intro"), 111.5, 100, PaceVerdict::behind};
    const QByteArray encoded = json::platformJSONEncoder().encode(snapshot);
    EXPECT_EQ(encoded.toStdString(),
              R"({"sectionId":"intro","sectionTitle":"Intro","elapsed":111.5,"target":100,"verdict":"behind"})");
    EXPECT_EQ(json::platformJSONDecoder().decode<PaceSnapshot>(encoded), snapshot);
}

TEST(PaceSnapshotJson, VerdictsHaveTheirRawValues) {
    EXPECT_EQ(json::rawValue(PaceVerdict::onPace), QStringLiteral("onPace"));
    EXPECT_EQ(json::rawValue(PaceVerdict::behind), QStringLiteral("behind"));
    EXPECT_EQ(json::rawValue(PaceVerdict::ahead), QStringLiteral("ahead"));
    EXPECT_THROW(json::platformJSONDecoder().decode<PaceSnapshot>(QByteArray(
                     R"({"sectionId":"a","sectionTitle":"A","elapsed":1,"target":2,"verdict":"late"})")),
                 json::DecodingError);
}

TEST(PresentationSectionJson, RoundTripsAndRequiresEveryKey) {
    const QByteArray text = R"({"id":"s1","title":"Opening","slideStart":1,"slideEnd":4,"targetDuration":90.5})";
    const auto decoded = json::platformJSONDecoder().decode<PresentationSection>(text);
    EXPECT_EQ(decoded, (PresentationSection{QStringLiteral("s1"), QStringLiteral("Opening"), 1, 4, 90.5}));
    EXPECT_EQ(json::platformJSONEncoder().encode(decoded), text);
    EXPECT_THROW(json::platformJSONDecoder().decode<PresentationSection>(
                     QByteArray(R"({"id":"s1","title":"Opening","slideStart":1,"slideEnd":4})")),
                 json::DecodingError);
}

}  // namespace
