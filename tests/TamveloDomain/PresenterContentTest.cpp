#include "TamveloDomain/PresenterContentSnapshot.h"

#include <gtest/gtest.h>

#include "WireTestSupport.h"
#include "support/TestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {

std::vector<SpeechBullet> linkedTo(std::initializer_list<std::optional<qint64>> slides) {
    std::vector<SpeechBullet> bullets;
    qint64 id = 0;
    for (const auto& slide : slides) bullets.push_back({++id, std::nullopt, QStringLiteral("b"), std::nullopt, slide});
    return bullets;
}

struct ResolveCase {
    const char* name;
    std::vector<SpeechBullet> bullets;
    qint64 slide;
    std::optional<qint64> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(ResolveCase)

class BulletResolution : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(BulletResolution, ExactThenNearestBefore) {
    EXPECT_EQ(PresenterContentResolver::bulletIndex(GetParam().slide, GetParam().bullets), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BulletResolution,
    ::testing::Values(ResolveCase{"exactFirst", linkedTo({1, 3, 3, 6}), 3, 1},
                      ResolveCase{"carriesForward4", linkedTo({1, 3, 3, 6}), 4, 1},
                      ResolveCase{"carriesForward5", linkedTo({1, 3, 3, 6}), 5, 1},
                      ResolveCase{"exactLast", linkedTo({1, 3, 3, 6}), 6, 3},
                      ResolveCase{"beyondLast", linkedTo({1, 3, 3, 6}), 9, 3},
                      ResolveCase{"beforeFirst", linkedTo({1, 3, 3, 6}), 0, std::nullopt},
                      ResolveCase{"unordered4", linkedTo({5, 2}), 4, 1},
                      ResolveCase{"unordered7", linkedTo({5, 2}), 7, 0},
                      ResolveCase{"unlinked", linkedTo({std::nullopt, std::nullopt}), 3, std::nullopt},
                      ResolveCase{"skipsUnlinked", linkedTo({std::nullopt, 2}), 3, 1},
                      ResolveCase{"empty", {}, 1, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresenterContentSnapshotParams, DeckWithoutTextGivesTheFourBaseMembers) {
    PresenterContentSnapshot deck;
    deck.source = PresenterContentSource::deck;
    EXPECT_EQ(encodeWire(deck.notesNotificationParams(AnyCodableValue::integer(3))),
              QStringLiteral(R"({"isSpeechMode":false,"notes":"","slide":3,"source":"deck"})"));
    EXPECT_EQ(encodeWire(deck.notesNotificationParams(AnyCodableValue::null())),
              QStringLiteral(R"({"isSpeechMode":false,"notes":"","slide":null,"source":"deck"})"));
}

TEST(PresenterContentSnapshotParams, SpeechMembers) {
    PresenterContentSnapshot speech;
    speech.source = PresenterContentSource::speech;
    speech.sourceTitle = QString();
    speech.currentText = QStringLiteral("Hello");
    speech.nextText = QStringLiteral("not sent");
    speech.currentSlide = 2;
    speech.currentBulletIndex = 0;
    speech.speechBullets = linkedTo({1, 2});
    speech.currentBulletDurationSeconds = 30;
    speech.currentBulletRemainingSeconds = 12;
    speech.availabilityReason = QStringLiteral("speech_anchor_unavailable");
    EXPECT_EQ(encodeWire(speech.notesNotificationParams(AnyCodableValue::integer(2))),
              QStringLiteral(R"({"bulletIndex":0,"currentBulletDurationSeconds":30,"currentBulletRemainingSeconds":12,)"
                             R"("isSpeechMode":true,"notes":"Hello","slide":2,"source":"speech","totalBullets":2})"));
    speech.sourceTitle = QStringLiteral("Talk");
    EXPECT_EQ(speech.notesNotificationParams(AnyCodableValue::integer(2)).at(QStringLiteral("sourceTitle")),
              AnyCodableValue::string(QStringLiteral("Talk")));
    EXPECT_FALSE(speech.isAvailable());
}

TEST(PresenterContentSnapshotCoding, RequiredSourceAndBullets) {
    PresenterContentSnapshot none;
    EXPECT_EQ(encodeWire(none), QStringLiteral(R"({"source":"none","speechBullets":[]})"));
    EXPECT_EQ(decodeWire<PresenterContentSnapshot>(R"({"source":"none","speechBullets":[],"currentText":null})"), none);
    EXPECT_TRUE(none.isAvailable());
    EXPECT_TRUE(decodeFailure<PresenterContentSnapshot>(R"({"source":"none"})"));
    EXPECT_TRUE(decodeFailure<PresenterContentSnapshot>(R"({"speechBullets":[]})"));
    EXPECT_TRUE(decodeFailure<PresenterContentSnapshot>(R"({"source":"notes","speechBullets":[]})"));
}

}  // namespace
