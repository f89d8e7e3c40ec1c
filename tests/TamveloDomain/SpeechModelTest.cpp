#include "TamveloDomain/ScriptSection.h"
#include "TamveloDomain/SpeechBullet.h"
#include "TamveloDomain/TeleprompterSettings.h"

#include <gtest/gtest.h>

#include "WireTestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {

TEST(SpeechBulletModel, CodingAndDisplayTitle) {
    const SpeechBullet bare{7, std::nullopt, QStringLiteral("Open"), std::nullopt, std::nullopt};
    EXPECT_EQ(encodeWire(bare), QStringLiteral(R"({"id":7,"content":"Open"})"));
    const SpeechBullet linked{7, QStringLiteral(""), QStringLiteral("Open"), std::nullopt, 2};
    EXPECT_EQ(encodeWire(linked), QStringLiteral(R"({"id":7,"title":"","content":"Open","linkedSlideNumber":2})"));
    EXPECT_EQ(linked.displayTitle(), QStringLiteral("Open"));
    EXPECT_EQ((SpeechBullet{1, QStringLiteral("T"), QStringLiteral("c"), {}, {}}).displayTitle(), QStringLiteral("T"));
    EXPECT_TRUE(decodeFailure<SpeechBullet>(R"({"id":1,"content":"x","durationSeconds":30.5})"));
    EXPECT_TRUE(decodeFailure<SpeechBullet>(R"({"id":1})"));
}

TEST(ScriptSectionModel, EffectiveDuration) {
    QStringList words;
    for (int i = 0; i < 150; ++i) words << QStringLiteral("word%1,").arg(i);
    ScriptSection section{QUuid::createUuid(), words.join(' '), std::nullopt, std::nullopt};
    EXPECT_DOUBLE_EQ(section.effectiveDurationSeconds(), 60.0);
    section.content = QStringLiteral("Hello");
    EXPECT_DOUBLE_EQ(section.effectiveDurationSeconds(), 0.4);
    section.content.clear();
    EXPECT_DOUBLE_EQ(section.effectiveDurationSeconds(), 0.0);
    section.estimatedDuration = -5.0;
    EXPECT_DOUBLE_EQ(section.effectiveDurationSeconds(), -5.0);
    EXPECT_EQ(countWords(QStringLiteral("  Well — it's 2024, isn't it?  ")), 5);
}

TEST(TeleprompterSettingsModel, PresetsAndStrictReading) {
    TeleprompterSettings changed = TeleprompterSettings::defaultPreset();
    changed.backgroundColor = QStringLiteral("#000000");
    changed.textColor = QStringLiteral("#FFFF00");
    changed.highlightColor = QStringLiteral("#00FF00");
    EXPECT_EQ(changed, TeleprompterSettings::highContrast());
    EXPECT_EQ(encodeWire(TeleprompterSettings::fast()),
              QStringLiteral(R"({"scrollSpeed":1.5,"fontSize":42,"fontFamily":"SF Pro Display","backgroundColor":"#0A0A0B",)"
                             R"("textColor":"#FAFAFA","highlightColor":"#FDE047","lineSpacing":1.3,"marginSize":40,)"
                             R"("mirrorHorizontal":false,"mirrorVertical":false,"highlightCurrentLine":true,)"
                             R"("voiceActivated":false,"countdownBeforeStart":3})"));
    EXPECT_EQ(decodeWire<TeleprompterSettings>(encodeWire(TeleprompterSettings::large()).toUtf8().constData()),
              TeleprompterSettings::large());
    QString withoutCountdown = encodeWire(TeleprompterSettings::defaultPreset());
    withoutCountdown.replace(QStringLiteral(R"(,"countdownBeforeStart":3)"), QString());
    EXPECT_TRUE(decodeFailure<TeleprompterSettings>(withoutCountdown.toUtf8().constData()));
}

}  // namespace
