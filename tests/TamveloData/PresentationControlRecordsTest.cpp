// The control records read from and written to the backend's JSON: strict on required keys,
// enumeration texts and the explicit key tables, lenient on keys they do not list.
#include "TamveloData/JoinControlSessionResultDTO.h"
#include "TamveloData/PresentationControlGrantDTO.h"
#include "TamveloData/PresentationControlGrantStatusDTO.h"
#include "TamveloData/PresentationControlSessionDTO.h"
#include "TamveloData/PresentationControlStatusDTO.h"

#include "Platform/JSONCoding.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

constexpr auto kGrant = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
constexpr auto kSession = "0d1c2b3a-4f5e-6d7c-8b9a-0a1b2c3d4e5f";

QByteArray grantStatus(const QByteArray& extra) {
    return R"({"control_session_id":")" + QByteArray(kSession) + R"(","control_grant_id":")" + QByteArray(kGrant) +
           R"(","is_active":false,"channel_topic":"control-X")" + extra + "}";
}

struct StatusCase {
    const char* name;
    QByteArray json;
    bool decodes;
};

class PresentationControlStatusReading : public testing::TestWithParam<StatusCase> {};

TEST_P(PresentationControlStatusReading, ReadsOnlyTheListedKeysAndFailsWhole) {
    const StatusCase& c = GetParam();
    if (!c.decodes) {
        EXPECT_THROW(sharedJSONDecoder().decode<PresentationControlStatusDTO>(c.json), json::DecodingError) << c.name;
        return;
    }
    const auto status = sharedJSONDecoder().decode<PresentationControlStatusDTO>(c.json);
    EXPECT_EQ(status.presentationId, QUuid::fromString(QLatin1String(kSession))) << c.name;
}

const QByteArray kMinimalStatus = R"({"presentation_id":")" + QByteArray(kSession) + R"(","can_control":true,"my_is_active":false)";

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationControlStatusReading,
    testing::Values(StatusCase{"minimal", kMinimalStatus + "}", true},
                    StatusCase{"nulls read as absent", kMinimalStatus + R"(,"engine":null,"my_grant_id":null})", true},
                    StatusCase{"unknown engine is a case", kMinimalStatus + R"(,"engine":"unknown"})", true},
                    StatusCase{"unlisted key ignored", kMinimalStatus + R"(,"colour":"blue"})", true},
                    StatusCase{"fraction-less and fractional dates",
                               kMinimalStatus + R"(,"started_at":"2025-06-01T12:00:00Z","updated_at":"2025-06-01T12:00:00.250Z"})",
                               true},
                    StatusCase{"missing my_is_active",
                               R"({"presentation_id":")" + QByteArray(kSession) + R"(","can_control":true})", false},
                    StatusCase{"field names instead of keys",
                               R"({"presentationId":")" + QByteArray(kSession) + R"(","canControl":true,"myIsActive":false})",
                               false},
                    StatusCase{"engine in capitals", kMinimalStatus + R"(,"engine":"KEYNOTE"})", false},
                    StatusCase{"engine of another product", kMinimalStatus + R"(,"engine":"impress"})", false},
                    StatusCase{"unknown principal in an optional field",
                               kMinimalStatus + R"(,"my_grant_principal_type":"owner"})", false},
                    StatusCase{"bad uuid", kMinimalStatus + R"(,"my_grant_id":"abc"})", false},
                    StatusCase{"slide of the wrong type", kMinimalStatus + R"(,"live_current_slide":"3"})", false}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(PresentationControlRecordsTest, AMinimalStatusLeavesEverythingElseAbsent) {
    const auto status = sharedJSONDecoder().decode<PresentationControlStatusDTO>(kMinimalStatus + "}");
    PresentationControlStatusDTO expected;
    expected.presentationId = status.presentationId;
    expected.canControl = true;
    EXPECT_EQ(status, expected);
}

TEST(PresentationControlRecordsTest, PendingRequestsAreCoPresentersAskingWithoutAnswer) {
    struct Case {
        const char* principal;
        const char* times;
        bool pending;
    };
    const Case cases[] = {
        {"co_presenter", R"(,"requested_at":"2025-06-01T12:00:00Z","is_active":true)", true},
        {"co_presenter", R"(,"requested_at":"2025-06-01T12:00:00Z")", true},
        {"paired_device", R"(,"requested_at":"2025-06-01T12:00:00Z")", false},
        {"co_presenter", R"(,"requested_at":"2025-06-01T12:00:00Z","approved_at":"2025-06-01T12:01:00Z")", false},
        {"co_presenter", R"(,"requested_at":"2025-06-01T12:00:00Z","revoked_at":"2025-06-01T12:01:00Z")", false},
        {"co_presenter", "", false},
    };
    for (const Case& c : cases) {
        QByteArray json = grantStatus(R"(,"principal_type":")" + QByteArray(c.principal) + '"' + c.times);
        json.replace(R"("is_active":false,)", "");
        if (!json.contains("is_active")) json.insert(json.size() - 1, R"(,"is_active":false)");
        const auto grant = sharedJSONDecoder().decode<PresentationControlGrantStatusDTO>(json);
        EXPECT_EQ(grant.isPendingRequest(), c.pending) << json.constData();
    }
}

TEST(PresentationControlRecordsTest, GrantStatusIdentityIsTheGrantButEqualityIsEveryField) {
    const auto inactive = sharedJSONDecoder().decode<PresentationControlGrantStatusDTO>(
        grantStatus(R"(,"principal_type":"host")"));
    auto active = inactive;
    active.isActive = true;
    EXPECT_EQ(inactive.id(), QUuid::fromString(QLatin1String(kGrant)));
    EXPECT_EQ(inactive.id(), active.id());
    EXPECT_NE(inactive, active);
    EXPECT_EQ(qHash(inactive), qHash(PresentationControlGrantStatusDTO(inactive)));
}

TEST(PresentationControlRecordsTest, AListFailsWholeWhenOneGrantFails) {
    EXPECT_TRUE(sharedJSONDecoder().decode<QList<PresentationControlGrantStatusDTO>>("[]").isEmpty());
    const QByteArray good = grantStatus(R"(,"principal_type":"host")");
    const QByteArray bad = grantStatus(R"(,"principal_type":"presenter")");
    EXPECT_EQ(sharedJSONDecoder().decode<QList<PresentationControlGrantStatusDTO>>("[" + good + "," + good + "]").size(), 2);
    EXPECT_THROW(sharedJSONDecoder().decode<QList<PresentationControlGrantStatusDTO>>("[" + good + "," + bad + "," + good + "]"),
                 json::DecodingError);
}

TEST(PresentationControlRecordsTest, WritingLeavesAbsentDatesOut) {
    JoinControlSessionResultDTO join;
    join.controlSessionId = QUuid::fromString(QLatin1String(kSession));
    join.controlGrantId = QUuid::fromString(QLatin1String(kGrant));
    join.principalType = PresentationControlPrincipalType::coPresenter;
    join.requestedAt = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    join.channelTopic = QStringLiteral("control-X");
    const QJsonObject object = QJsonDocument::fromJson(sharedJSONEncoder().encode(join)).object();
    EXPECT_EQ(object.value("principal_type").toString(), QStringLiteral("co_presenter"));
    EXPECT_TRUE(object.contains("requested_at"));
    EXPECT_FALSE(object.contains("approved_at"));
    EXPECT_FALSE(object.contains("revoked_at"));
    EXPECT_EQ(sharedJSONDecoder().decode<JoinControlSessionResultDTO>(sharedJSONEncoder().encode(join)), join);
}

TEST(PresentationControlRecordsTest, RowsReadThroughTheSnakeCaseConversion) {
    const QByteArray session = R"({"id":")" + QByteArray(kSession) + R"(","host_user_id":")" + QByteArray(kGrant) +
                               R"(","engine":"present_viewer","started_at":"2025-06-01T12:00:00Z","updated_at":"2025-06-01T12:00:00Z"})";
    const auto row = sharedJSONDecoder().decode<PresentationControlSessionDTO>(session);
    EXPECT_EQ(row.engine, PresentationControlEngine::presentViewer);
    EXPECT_FALSE(row.presentationId);
    EXPECT_THROW(sharedJSONDecoder().decode<PresentationControlGrantDTO>(session), json::DecodingError);
}

TEST(PresentationControlRecordsTest, EngineOfEachSoftware) {
    EXPECT_EQ(json::rawValue(presentationControlEngine(PresentationSoftware::presentViewer)), QStringLiteral("present_viewer"));
    EXPECT_EQ(presentationControlEngine(PresentationSoftware::unknown), PresentationControlEngine::unknown);
    EXPECT_EQ(presentationControlEngine(PresentationSoftware::googleSlides), PresentationControlEngine::googleSlides);
    EXPECT_EQ(presentationControlEngine(PresentationSoftware::powerpoint), PresentationControlEngine::powerpoint);
}

}  // namespace
