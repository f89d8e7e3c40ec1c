// The library records' exact JSON in and out, their identity, and their derived values.
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/PresentationLinkDTO.h"
#include "TamveloData/PresentationSessionDTO.h"
#include "TamveloData/PresentationWithStatsDTO.h"
#include "TamveloData/ScriptSectionDTO.h"
#include "TamveloData/ScriptsListOptions.h"
#include "TamveloData/SessionAnalytics.h"
#include "TamveloData/SessionSlideTimingDTO.h"
#include "TamveloData/SlideDTO.h"
#include "TamveloData/UserTeleprompterSettingsDTO.h"
#include "RecordTestSupport.h"

#include "Platform/JSONCoding.h"
#include "TamveloCore/L10n.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

const QUuid kId("{6f1c2a0e-6b7d-4a59-9a53-0b0f5a3b2c11}");
const QUuid kOther("{0b8e1f9a-1111-4c3d-8e2f-3a4b5c6d7e8f}");
const QDateTime kWhen(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);


struct EncodingCase {
    const char* name;
    std::function<QJsonObject()> encode;
    std::string json;
};
TAMVELO_PRINT_CASE_BY_NAME(EncodingCase)

class LibraryEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(LibraryEncodingTest, WritesExactlyTheseKeys) { EXPECT_EQ(GetParam().encode(), test::jsonObject(GetParam().json)); }

const char* const kSettings = R"({"scroll_speed": 1.0, "font_size_pt": 48, "font_family": "SF Pro Display",
    "background_color": "#0A0A0B", "text_color": "#FAFAFA", "highlight_color": "#FDE047", "line_spacing": 1.5,
    "margin_px": 40, "mirror_horizontal": false, "mirror_vertical": false, "highlight_current_line": true,
    "voice_activated": false, "countdown_seconds": 3})";

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryEncodingTest,
    testing::Values(
        EncodingCase{"PresentationUpdateWithANameOnly", [] { PresentationDTO::Update u; u.name = "New"; return test::encodedObject(u); },
                     R"({"name": "New"})"},
        EncodingCase{"PresentationUpdateWithAStoragePathOnly",
                     [] { PresentationDTO::Update u; u.sourceStoragePath = ""; return test::encodedObject(u); },
                     R"({"source_storage_path": ""})"},
        EncodingCase{"EmptyPresentationUpdate", [] { return test::encodedObject(PresentationDTO::Update{}); }, "{}"},
        EncodingCase{"WebDeckInsert",
                     [] {
                         PresentationDTO::Insert i;
                         i.userId = kId;
                         i.name = "Site";
                         i.sourceFormat = SourceFormatDTO::googleSlides;
                         i.externalUrl = "https://example.com";
                         return test::encodedObject(i);
                     },
                     R"({"user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "name": "Site", "source_format": "google_slides",
                         "external_url": "https://example.com", "is_starred": false})"},
        EncodingCase{"PresentationRowLeavesOutAbsentFields",
                     [] {
                         PresentationDTO p{kId, kOther, "Deck", std::nullopt, SourceFormatDTO::presentNative, std::nullopt,
                                           std::nullopt, 3, true, kWhen, kWhen, kWhen, std::nullopt, kOther, 20};
                         return test::encodedObject(p);
                     },
                     R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "user_id": "0B8E1F9A-1111-4C3D-8E2F-3A4B5C6D7E8F",
                         "name": "Deck", "source_format": "present_native", "slide_count": 3, "is_starred": true,
                         "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z",
                         "last_accessed_at": "2026-03-04T05:06:07Z", "folder_id": "0B8E1F9A-1111-4C3D-8E2F-3A4B5C6D7E8F",
                         "target_duration_minutes": 20})"},
        EncodingCase{"SlideUpdateWithNotesOnly", [] { SlideDTO::Update u; u.notes = ""; return test::encodedObject(u); },
                     R"({"notes": ""})"},
        EncodingCase{"SlideUpdateWithBothPaths",
                     [] { SlideDTO::Update u; u.thumbnailPath = "t"; u.fullImagePath = "f"; return test::encodedObject(u); },
                     R"({"thumbnail_path": "t", "full_image_path": "f"})"},
        EncodingCase{"SlideInsertWithoutPaths", [] { return test::encodedObject(SlideDTO::Insert{kId, 2, "Title"}); },
                     R"({"presentation_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "slide_number": 2, "title": "Title"})"},
        EncodingCase{"LinkInsertWithoutDescriptionOrIcon",
                     [] { return test::encodedObject(PresentationLinkDTO::Insert{kId, "https://a.test", "A", std::nullopt, LinkType::resource, 0}); },
                     R"({"presentation_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "url": "https://a.test", "title": "A",
                         "link_type": "resource", "display_order": 0})"},
        EncodingCase{"BareSectionInsert", [] { return test::encodedObject(ScriptSectionDTO::Insert{kId, 0, std::nullopt, std::nullopt, "Hi", std::nullopt, {}}); },
                     R"({"script_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "section_order": 0, "content": "Hi", "cue_words": []})"},
        EncodingCase{"BareSessionInsert",
                     [] { return test::encodedObject(PresentationSessionDTO::Insert{kId, std::nullopt, std::nullopt, SessionType::speech, std::nullopt}); },
                     R"({"user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "session_type": "speech"})"},
        EncodingCase{"TimingInsertInWholeSeconds",
                     [] { return test::encodedObject(SessionSlideTimingDTO::Insert{kId, 4, kWhen.addMSecs(250)}); },
                     R"({"session_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "slide_number": 4, "entered_at": "2026-03-04T05:06:07Z"})"},
        EncodingCase{"SettingsUpsert",
                     [] { return test::encodedObject(UserTeleprompterSettingsDTO::Upsert{kId, TeleprompterSettingsDTO::defaultSettings()}); },
                     std::string(R"({"user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "settings": )") + kSettings + "}"},
        EncodingCase{"AnalyticsWithoutALastSession", [] { return test::encodedObject(PresentationAnalytics::empty()); },
                     R"({"total_sessions": 0, "total_duration_seconds": 0, "avg_duration_seconds": 0, "best_duration_seconds": 0,
                         "worst_duration_seconds": 0, "avg_slides_visited": 0, "avg_time_per_slide_seconds": 0,
                         "sessions_this_week": 0, "sessions_this_month": 0})"}));

// Rows as the backend sends them, and whether each must decode.
struct DecodingCase {
    const char* name;
    std::function<void(const QByteArray&)> decode;
    std::string json;
    bool decodes;
};
TAMVELO_PRINT_CASE_BY_NAME(DecodingCase)

template <typename T>
std::function<void(const QByteArray&)> as() {
    return [](const QByteArray& json) { sharedJSONDecoder().decode<T>(json); };
}

const std::string kPresentation = R"({"id": "6f1c2a0e-6b7d-4a59-9a53-0b0f5a3b2c11", "user_id": "0B8E1F9A-1111-4C3D-8E2F-3A4B5C6D7E8F",
    "name": "Deck", "source_format": "pdf", "slide_count": 3, "is_starred": false, "created_at": "2026-03-04T05:06:07.123456+00:00",
    "updated_at": "2026-03-04T05:06:07Z", "last_accessed_at": "2026-03-04T05:06:07Z")";
const std::string kFolder = R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "user_id": "0B8E1F9A-1111-4C3D-8E2F-3A4B5C6D7E8F",
    "name": "F", "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z")";
const std::string kSection = R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "script_id": "0B8E1F9A-1111-4C3D-8E2F-3A4B5C6D7E8F",
    "section_order": 0, "content": "c", "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z")";
const std::string kAnalytics = R"("total_sessions": 1, "total_duration_seconds": 1, "avg_duration_seconds": 1,
    "best_duration_seconds": 1, "worst_duration_seconds": 1, "sessions_this_month": 1)";
const std::string kTiming = R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "session_id": "0B8E1F9A-1111-4C3D-8E2F-3A4B5C6D7E8F",
    "slide_number": 1, "entered_at": "2026-03-04T05:06:07Z")";

std::string settingsWith(const std::string& change) {
    std::string s = kSettings;
    const std::string from = R"("font_size_pt": 48)";
    return s.replace(s.find(from), from.size(), change);
}

class LibraryDecodingTest : public testing::TestWithParam<DecodingCase> {};

TEST_P(LibraryDecodingTest, DecodesStrictly) {
    const QByteArray json = QByteArray::fromStdString(GetParam().json);
    if (GetParam().decodes) EXPECT_NO_THROW(GetParam().decode(json));
    else EXPECT_THROW(GetParam().decode(json), json::DecodingError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryDecodingTest,
    testing::Values(
        DecodingCase{"PresentationWithNullOptionals", as<PresentationDTO>(),
                     kPresentation + R"(, "description": null, "deleted_at": null, "folder_id": null})", true},
        DecodingCase{"PresentationWithoutSlideCount", as<QList<PresentationDTO>>(),
                     "[" + kPresentation + "}, " + std::string(kPresentation).replace(kPresentation.find(R"("slide_count": 3, )"), 18, "") + "}]", false},
        DecodingCase{"PresentationWithNullStar", as<PresentationDTO>(), kPresentation + R"(, "is_starred": null})", false},
        DecodingCase{"PresentationOfUnknownFormat", as<PresentationDTO>(),
                     std::string(kPresentation).replace(kPresentation.find(R"("pdf")"), 5, R"("odp")") + "}", false},
        DecodingCase{"PresentationWithAnUnreadableDate", as<PresentationDTO>(),
                     kPresentation + R"(, "deleted_at": "yesterday"})", false},
        DecodingCase{"FolderAtTheTopLevel", as<FolderDTO>(), kFolder + R"(, "icon": "folder", "display_order": 0, "parent_folder_id": null})", true},
        DecodingCase{"FolderWithoutIcon", as<FolderDTO>(), kFolder + R"(, "display_order": 0})", false},
        DecodingCase{"LinkOfUnknownType", as<PresentationLinkDTO>(),
                     R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "presentation_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11",
                         "url": "https://a.test", "title": "A", "link_type": "podcast", "display_order": 0,
                         "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z"})", false},
        DecodingCase{"SectionWithNullCueWords", as<ScriptSectionDTO>(), kSection + R"(, "cue_words": null})", false},
        DecodingCase{"SectionWithNullOptionals", as<ScriptSectionDTO>(),
                     kSection + R"(, "cue_words": [], "title": null, "linked_slide_number": null, "estimated_duration_seconds": null})", true},
        DecodingCase{"SettingsWithAFractionalFontSize", as<TeleprompterSettingsDTO>(), settingsWith(R"("font_size_pt": 48.5)"), false},
        DecodingCase{"SettingsWithAWholeScrollSpeed", as<TeleprompterSettingsDTO>(),
                     std::string(kSettings).replace(std::string(kSettings).find("1.0"), 3, "2"), true},
        DecodingCase{"UserSettingsWithNullSettings", as<UserTeleprompterSettingsDTO>(),
                     R"({"user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "settings": null,
                         "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z"})", false},
        DecodingCase{"AnalyticsWithoutThisWeek", as<PresentationAnalytics>(),
                     "{" + kAnalytics + R"(, "avg_slides_visited": 1, "avg_time_per_slide_seconds": 1})", false},
        DecodingCase{"AnalyticsWithANullTrend", as<PresentationAnalytics>(),
                     "{" + kAnalytics + R"(, "sessions_this_week": 1, "avg_slides_visited": 1, "avg_time_per_slide_seconds": 1, "duration_trend_pct": null})", true},
        DecodingCase{"ScriptAnalyticsWithSlideKeys", as<ScriptAnalytics>(),
                     "{" + kAnalytics + R"(, "sessions_this_week": 1, "avg_slides_visited": 1, "avg_time_per_slide_seconds": 1})", false},
        DecodingCase{"SessionOfUnknownType", as<PresentationSessionDTO>(),
                     R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11",
                         "session_type": "practice", "started_at": "2026-03-04T05:06:07Z"})", false},
        DecodingCase{"RunningSessionWithNullFigures", as<PresentationSessionDTO>(),
                     R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11",
                         "session_type": "live", "started_at": "2026-03-04T05:06:07Z", "presentation_id": null, "script_id": null,
                         "ended_at": null, "duration_seconds": null, "slides_visited": null,
                         "average_time_per_slide_seconds": null, "device_type": null})", true},
        DecodingCase{"TimingWithNullVisit", as<SessionSlideTimingDTO>(), kTiming + R"(, "visit_number": null})", false},
        DecodingCase{"OpenTiming", as<SessionSlideTimingDTO>(), kTiming + R"(, "visit_number": 1, "exited_at": null, "duration_seconds": null})", true}));

TEST(LibraryRecordIdentityTest, RowsAreOneThingByIdAndPresentationsIgnoreOnlyOwnerCreationAndAccess) {
    const PresentationDTO deck{kId, kOther, "Deck", std::nullopt, SourceFormatDTO::pdf, std::nullopt, std::nullopt, 1,
                               false, kWhen, kWhen, kWhen, std::nullopt, std::nullopt, std::nullopt};
    PresentationDTO opened = deck;
    opened.lastAccessedAt = kWhen.addDays(1);
    opened.createdAt = kWhen.addDays(-1);
    opened.userId = kId;
    EXPECT_EQ(opened, deck);
    PresentationDTO renamed = deck;
    renamed.name = "Other";
    EXPECT_NE(renamed, deck);
    EXPECT_EQ(qHash(renamed), qHash(deck));

    SlideDTO slide;
    slide.id = kId;
    SlideDTO annotated = slide;
    annotated.notes = "changed";
    EXPECT_EQ(annotated, slide);
    EXPECT_EQ(qHash(annotated), qHash(slide));
    annotated.id = kOther;
    EXPECT_NE(annotated, slide);

    TeleprompterSettingsDTO a = TeleprompterSettingsDTO::defaultSettings();
    TeleprompterSettingsDTO b = a;
    a.scrollSpeed = 0.0;
    b.scrollSpeed = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.highlightColor = "#FFFFFF";
    EXPECT_NE(a, b);
}

TEST(LibraryRecordDerivedTest, SettingsConvertDurationsFormatAndRecencyCounts) {
    TeleprompterSettings domain = TeleprompterSettingsDTO::defaultSettings().toDomain();
    EXPECT_EQ(domain.fontSize, 48.0);
    EXPECT_EQ(domain.countdownBeforeStart, 3);
    domain.fontSize = 47.9;
    domain.marginSize = 40.6;
    const TeleprompterSettingsDTO back = TeleprompterSettingsDTO::fromDomain(domain);
    EXPECT_EQ(back.fontSizePt, 47);
    EXPECT_EQ(back.marginPx, 40);
    EXPECT_EQ(back.toDomain().fontSize, 47.0);
    domain.fontSize = std::numeric_limits<double>::infinity();
    EXPECT_EQ(TeleprompterSettingsDTO::fromDomain(domain).fontSizePt, 48);

    const struct {
        qint64 seconds;
        QString expected;
    } durations[] = {
        {59, L10n::localizedNonisolated("duration.minutes", {0})},
        {3599, L10n::localizedNonisolated("duration.minutes", {59})},
        {3600, L10n::localizedNonisolated("duration.hoursMinutes", {1, 0})},
        {7384, L10n::localizedNonisolated("duration.hoursMinutes", {2, 3})},
    };
    for (const auto& c : durations) {
        UserAnalytics user;
        user.totalSessionDurationSeconds = c.seconds;
        EXPECT_EQ(user.formattedTotalDuration(), c.expected) << c.seconds;
    }

    const QDateTime now = kWhen;
    PresentationWithStatsDTO stats;
    stats.lastAccessedAt = now.addSecs(-604800);
    EXPECT_FALSE(stats.isRecentlyAccessed(now));
    stats.lastAccessedAt = now.addSecs(-604799);
    EXPECT_TRUE(stats.isRecentlyAccessed(now));
    stats.lastAccessedAt = now.addDays(3);
    EXPECT_TRUE(stats.isRecentlyAccessed(now));

    EXPECT_EQ(ScriptsFilterInfo::fromRawValue(u"linked"), ScriptsFilter::linked);
    EXPECT_FALSE(ScriptsFilterInfo::fromRawValue(u"Linked"));
    EXPECT_FALSE(ScriptsFilterInfo::fromRawValue(u""));
    EXPECT_EQ(ScriptsSortInfo::fromRawValue(u"duration"), ScriptsSort::duration);
    EXPECT_EQ(ScriptsFilterInfo::displayName(ScriptsFilter::all), L10n::localized("filter.all"));
    EXPECT_EQ(ScriptsSortInfo::displayName(ScriptsSort::recent), L10n::localized("sort.recent"));
    EXPECT_EQ(json::rawValue(PresentationFolderDeleteMode::deletePresentations), "delete_presentations");
    EXPECT_EQ(json::rawValue(SpeechFolderDeleteMode::deleteScripts), "delete_scripts");
}

}  // namespace
