#include "TamveloData/ScriptDTO.h"
#include "TamveloData/TeleprompterSettingsDTO.h"

#include "Platform/JSONCoding.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

QJsonObject parsedJSON(const char* text) { return QJsonDocument::fromJson(text).object(); }

QJsonObject encoded(const ScriptDTO::Update& update) {
    return sharedJSONEncoder().encodeToValue(update).toObject();
}

const char* const kDefaultSettingsJSON = R"({
    "scroll_speed": 1.0, "font_size_pt": 48, "font_family": "SF Pro Display",
    "background_color": "#0A0A0B", "text_color": "#FAFAFA", "highlight_color": "#FDE047",
    "line_spacing": 1.5, "margin_px": 40, "mirror_horizontal": false, "mirror_vertical": false,
    "highlight_current_line": true, "voice_activated": false, "countdown_seconds": 3})";

TEST(TeleprompterSettingsTest, DefaultIsMadeOnceAndEncodesAllThirteenKeys) {
    const TeleprompterSettingsDTO& settings = TeleprompterSettingsDTO::defaultSettings();
    EXPECT_EQ(&settings, &TeleprompterSettingsDTO::defaultSettings());
    EXPECT_EQ(sharedJSONEncoder().encodeToValue(settings).toObject(), parsedJSON(kDefaultSettingsJSON));
}

struct UpdateCase {
    const char* name;
    ScriptDTO::Update update;
    const char* json;
};
TAMVELO_PRINT_CASE_BY_NAME(UpdateCase)

class ScriptUpdateEncodingTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(ScriptUpdateEncodingTest, WritesOnlyThePresentFields) {
    EXPECT_EQ(encoded(GetParam().update), parsedJSON(GetParam().json));
}

ScriptDTO::Update everyField() {
    ScriptDTO::Update update;
    update.presentationId = QUuid("{6f1c2a0e-6b7d-4a59-9a53-0b0f5a3b2c11}");
    update.name = QStringLiteral("Keynote");
    update.content = QStringLiteral("Hello");
    update.settings = TeleprompterSettingsDTO::defaultSettings();
    update.isStarred = true;
    update.lastAccessedAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    return update;
}

std::string everyFieldJSON() {
    return std::string(R"({"presentation_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "name": "Keynote",
        "content": "Hello", "is_starred": true, "last_accessed_at": "2026-03-04T05:06:07Z", "settings": )") +
           kDefaultSettingsJSON + "}";
}

const std::string kEveryFieldJSON = everyFieldJSON();

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptUpdateEncodingTest,
    testing::Values(UpdateCase{"NothingSet", {}, "{}"},
                    UpdateCase{"NameOnly", [] { ScriptDTO::Update u; u.name = QStringLiteral("Renamed"); return u; }(), R"({"name": "Renamed"})"},
                    UpdateCase{"EmptyContent", [] { ScriptDTO::Update u; u.content = QString(); return u; }(), R"({"content": ""})"},
                    UpdateCase{"NotStarred", [] { ScriptDTO::Update u; u.isStarred = false; return u; }(), R"({"is_starred": false})"},
                    UpdateCase{"EveryField", everyField(), kEveryFieldJSON.c_str()}));

TEST(ScriptRowTest, DecodesAStoredRowAndRefusesOneWithoutSettings) {
    std::string row = std::string(R"({"id": "0b8e1f9a-1111-4c3d-8e2f-3a4b5c6d7e8f",
        "user_id": "1c2d3e4f-2222-4a5b-9c6d-7e8f9a0b1c2d", "presentation_id": null, "name": "Talk",
        "content": "Words", "word_count": 1, "estimated_duration_seconds": 1, "is_starred": false,
        "is_primary_for_presentation": false, "last_accessed_at": "2026-03-04T05:06:07.123456+00:00",
        "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z", "deleted_at": null,
        "settings": )") + kDefaultSettingsJSON + "}";
    const ScriptDTO script = sharedJSONDecoder().decode<ScriptDTO>(QByteArray::fromStdString(row));
    EXPECT_EQ(script.id, QUuid("{0b8e1f9a-1111-4c3d-8e2f-3a4b5c6d7e8f}"));
    EXPECT_EQ(script.name, "Talk");
    EXPECT_FALSE(script.presentationId);
    EXPECT_FALSE(script.folderId);
    EXPECT_EQ(script.settings, TeleprompterSettingsDTO::defaultSettings());

    QJsonObject withoutSettings = QJsonDocument::fromJson(QByteArray::fromStdString(row)).object();
    withoutSettings.remove(QStringLiteral("settings"));
    EXPECT_THROW(sharedJSONDecoder().decode<ScriptDTO>(QJsonDocument(withoutSettings).toJson()), json::DecodingError);
}

}  // namespace
