#include "Platform/JSONCoding.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace tamvelo;
using namespace tamvelo::json;

namespace coding_sample {

enum class Software { keynote, googleSlides, unknown };
TAMVELO_JSON_RAW_ENUM(Software, (keynote, "Keynote"), (googleSlides, "Google Slides"), (unknown, "Unknown"))

struct Slide {
    QUuid id;
    qint64 number = 0;
    std::optional<double> estimatedDuration;
    std::optional<QString> title;
    TAMVELO_JSON_FIELDS(Slide, id, number, estimatedDuration, title)
};

struct PresentationState {
    struct Idle {
        TAMVELO_JSON_CASE(Idle, "idle")
    };
    struct Error {
        QString message;
        TAMVELO_JSON_KEYED_CASE(Error, "error", (message, "_0"))
    };
    std::variant<Idle, Error> value;
    TAMVELO_JSON_TAGGED_UNION(PresentationState)
};

struct Command {
    struct NextSlide {
        TAMVELO_JSON_CASE(NextSlide, "nextSlide")
    };
    struct RequestNotes {
        qint64 slideNumber = 0;
        TAMVELO_JSON_CASE(RequestNotes, "requestNotes", slideNumber)
    };
    std::variant<NextSlide, RequestNotes> value;
    TAMVELO_JSON_TAGGED_UNION(Command)
};

struct DeviceMessage {
    struct CommandCase {
        Command command;
        TAMVELO_JSON_KEYED_CASE(CommandCase, "command", (command, "_0"))
    };
    struct Heartbeat {
        TAMVELO_JSON_CASE(Heartbeat, "heartbeat")
    };
    std::variant<CommandCase, Heartbeat> value;
    TAMVELO_JSON_TAGGED_UNION(DeviceMessage)
};

struct Envelope {
    QString name;
    QDateTime sentAt;
    QByteArray payload;
    Software software = Software::unknown;
    std::vector<Slide> slides;
    std::optional<PresentationState> state;
    TAMVELO_JSON_FIELDS(Envelope, name, sentAt, payload, software, slides, state)
};

// A backend row.
struct ProfileDTO {
    QUuid id;
    QString userId;
    std::optional<QString> avatarUrl;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    TAMVELO_JSON_FIELDS(ProfileDTO, id, userId, avatarUrl, createdAt, updatedAt)
};

struct ProcedureParams {
    QUuid pPresentationId;
    TAMVELO_JSON_FIELDS(ProcedureParams, pPresentationId)
};

// A row with its own key table, read and written under exactly those keys.
struct ControlStatus {
    QString sessionId;
    QString controllerName;
    TAMVELO_JSON_KEYED_FIELDS(ControlStatus, (sessionId, "session_id"), (controllerName, "controller_name"))
};

struct BadlyNamedRow {
    std::optional<QString> avatarURL;
    TAMVELO_JSON_FIELDS(BadlyNamedRow, avatarURL)
};

struct Nested {
    std::vector<Nested> children;
    TAMVELO_JSON_FIELDS(Nested, children)
};

}  // namespace coding_sample

using namespace coding_sample;

namespace {

const QUuid kId = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));

QByteArray platform(const auto& value) { return platformJSONEncoder().encode(value); }
template <typename T> T fromPlatform(QByteArrayView text) { return platformJSONDecoder().decode<T>(text); }

// Compares JSON texts by value, so member order does not matter.
void expectSameJson(const QByteArray& actual, const char* expected) {
    EXPECT_EQ(parseDocument(actual), parseDocument(QByteArray(expected))) << actual.constData();
}

TEST(PlatformCoderTest, WritesTheDocumentedShapes) {
    expectSameJson(platform(PresentationState{PresentationState::Idle{}}), R"({"idle":{}})");
    expectSameJson(platform(PresentationState{PresentationState::Error{"Lost"}}), R"({"error":{"_0":"Lost"}})");
    expectSameJson(platform(Command{Command::RequestNotes{3}}), R"({"requestNotes":{"slideNumber":3}})");
    expectSameJson(platform(DeviceMessage{DeviceMessage::CommandCase{Command{Command::NextSlide{}}}}),
                   R"({"command":{"_0":{"nextSlide":{}}}})");
    EXPECT_EQ(platform(Software::googleSlides), R"("Google Slides")");
    expectSameJson(platform(Slide{kId, 3, {}, {}}), R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":3})");
    expectSameJson(platform(Slide{kId, 3, 42.5, {}}),
                   R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":3,"estimatedDuration":42.5})");
}

TEST(PlatformCoderTest, ScalarsUseTheDefaultForms) {
    Envelope envelope;
    envelope.name = "Deck";
    envelope.sentAt = QDateTime::fromMSecsSinceEpoch(978307200000LL + 736078200123LL, Qt::UTC);
    envelope.payload = QByteArray("\x00\xff hi", 5);
    envelope.software = Software::keynote;
    const QByteArray text = platform(envelope);
    expectSameJson(text, R"({"name":"Deck","sentAt":736078200.123,"payload":"AP8gaGk=","software":"Keynote","slides":[]})");
    EXPECT_EQ(fromPlatform<Envelope>(text), envelope);
}

TEST(PlatformCoderTest, RoundTripsNestedValues) {
    Envelope envelope;
    envelope.name = "Talk";
    envelope.sentAt = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    envelope.slides = {Slide{kId, 1, 12.0, QStringLiteral("Intro")}, Slide{QUuid::createUuid(), 2, {}, {}}};
    envelope.state = PresentationState{PresentationState::Error{"Ünïcode \"quoted\""}};
    EXPECT_EQ(fromPlatform<Envelope>(platform(envelope)), envelope);
}

struct ReadCase {
    const char* name;
    const char* json;
    std::optional<PresentationState> expected;  // none: the read fails
    DecodingError::Kind kind = DecodingError::Kind::TypeMismatch;
    const char* description = nullptr;
};
TAMVELO_PRINT_CASE_BY_NAME(ReadCase)

class TaggedUnionReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(TaggedUnionReadTest, FollowsTheOneKeyRule) {
    const ReadCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(fromPlatform<PresentationState>(c.json), *c.expected);
        return;
    }
    try {
        fromPlatform<PresentationState>(c.json);
        FAIL() << "read should fail";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), c.kind);
        if (c.description) {
            EXPECT_EQ(error.debugDescription().toStdString(), c.description);
        }
    }
}

const PresentationState kIdle{PresentationState::Idle{}};
constexpr auto kOneKey = "Invalid number of keys found, expected one.";

INSTANTIATE_TEST_SUITE_P(
    Cases, TaggedUnionReadTest,
    testing::Values(
        ReadCase{"idle", R"({"idle":{}})", kIdle},
        ReadCase{"payload_members_ignored", R"({"idle":{"x":1}})", kIdle},
        ReadCase{"unknown_member_does_not_count", R"({"idle":{},"note":"x"})", kIdle},
        ReadCase{"error_payload", R"({"error":{"_0":"boom","extra":true}})",
                 PresentationState{PresentationState::Error{"boom"}}},
        ReadCase{"empty_object", "{}", std::nullopt, DecodingError::Kind::TypeMismatch, kOneKey},
        ReadCase{"only_unknown_member", R"({"paused":{}})", std::nullopt, DecodingError::Kind::TypeMismatch, kOneKey},
        ReadCase{"two_cases", R"({"idle":{},"error":{"_0":"x"}})", std::nullopt, DecodingError::Kind::TypeMismatch,
                 kOneKey},
        ReadCase{"missing_payload_value", R"({"error":{}})", std::nullopt, DecodingError::Kind::KeyNotFound},
        ReadCase{"null_payload", R"({"idle":null})", std::nullopt, DecodingError::Kind::TypeMismatch},
        ReadCase{"bool_payload", R"({"idle":true})", std::nullopt, DecodingError::Kind::TypeMismatch},
        ReadCase{"not_an_object", R"(["idle"])", std::nullopt, DecodingError::Kind::TypeMismatch},
        ReadCase{"not_json", R"({"idle":)", std::nullopt, DecodingError::Kind::DataCorrupted}));

struct ScalarCase {
    const char* name;
    const char* json;
    bool reads;
};
TAMVELO_PRINT_CASE_BY_NAME(ScalarCase)

class SlideReadTest : public testing::TestWithParam<ScalarCase> {};

TEST_P(SlideReadTest, AcceptsOnlyWellFormedMembers) {
    const ScalarCase& c = GetParam();
    if (c.reads) EXPECT_NO_THROW(fromPlatform<Slide>(c.json));
    else EXPECT_THROW(fromPlatform<Slide>(c.json), DecodingError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlideReadTest,
    testing::Values(
        ScalarCase{"lower_case_uuid", R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","number":3})", true},
        ScalarCase{"integral_fraction_is_an_integer", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":3.0})", true},
        ScalarCase{"fraction_is_not_an_integer", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":3.5})", false},
        ScalarCase{"huge_number_is_not_an_integer", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":1e20})", false},
        ScalarCase{"text_is_not_a_number", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":"2"})", false},
        ScalarCase{"braced_uuid", R"({"id":"{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}","number":3})", false},
        ScalarCase{"missing_required", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})", false},
        ScalarCase{"null_required", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":null})", false},
        ScalarCase{"null_optional", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":1,"title":null})", true},
        ScalarCase{"wrong_type_optional", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":1,"title":5})", false},
        ScalarCase{"unknown_members_ignored", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":1,"x":[1]})", true}));

TEST(PlatformCoderTest, MissingAndNullOptionalsReadAlike) {
    const auto missing = fromPlatform<Slide>(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":1})");
    const auto null = fromPlatform<Slide>(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":1,"title":null})");
    EXPECT_EQ(missing, null);
}

TEST(PlatformCoderTest, RawValuesAreExact) {
    EXPECT_EQ(fromPlatform<Software>(R"("Google Slides")"), Software::googleSlides);
    for (const char* text : {R"("google slides")", R"(" Google Slides")", R"("Google Slides ")", "3"})
        EXPECT_THROW(fromPlatform<Software>(text), DecodingError) << text;
    EXPECT_EQ(fromRawValue<Software>(u"Keynote"), Software::keynote);
    EXPECT_EQ(fromRawValue<Software>(u"keynote"), std::nullopt);
}

TEST(PlatformCoderTest, ErrorsCarryTheCodingPath) {
    try {
        fromPlatform<Envelope>(R"({"name":"x","sentAt":1,"payload":"","software":"Keynote",
                                   "slides":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":1},
                                             {"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","number":"two"}]})");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPath(), (QStringList{"slides", "Index 1", "number"}));
        EXPECT_EQ(error.kind(), DecodingError::Kind::TypeMismatch);
    }
}

TEST(PlatformCoderTest, StrictBase64) {
    const auto read = [](const char* payload) {
        return fromPlatform<Envelope>(QByteArray(R"({"name":"","sentAt":0,"software":"Unknown","slides":[],"payload":")") +
                                      payload + "\"}");
    };
    EXPECT_EQ(read("aGk=").payload, QByteArray("hi"));
    for (const char* bad : {"aGk", "aG=k", "a*k=", "aGk==="}) EXPECT_THROW(read(bad), DecodingError) << bad;
}

TEST(PlatformCoderTest, NonFiniteNumbersDoNotEncode) {
    EXPECT_THROW(platform(Slide{kId, 1, std::numeric_limits<double>::infinity(), {}}), EncodingError);
}

TEST(PlatformCoderTest, DeepNestingIsADecodingError) {
    QByteArray text;
    for (int i = 0; i < 200; ++i) text += R"({"children":[)";
    for (int i = 0; i < 200; ++i) text += "]}";
    EXPECT_THROW(fromPlatform<Nested>(text), DecodingError);
    QByteArray shallow = R"({"children":[{"children":[]}]})";
    EXPECT_EQ(fromPlatform<Nested>(shallow).children.size(), 1u);
}

// ---- backend coder ----

struct KeyCase {
    const char* name;
    const char* camel;
    const char* snake;
};
TAMVELO_PRINT_CASE_BY_NAME(KeyCase)

class SnakeCaseTest : public testing::TestWithParam<KeyCase> {};

TEST_P(SnakeCaseTest, ConvertsKeys) {
    EXPECT_EQ(convertToSnakeCase(GetParam().camel).toStdString(), GetParam().snake);
}

INSTANTIATE_TEST_SUITE_P(Keys, SnakeCaseTest,
                         testing::Values(KeyCase{"simple", "userId", "user_id"},
                                         KeyCase{"prefixed_parameter", "pPresentationId", "p_presentation_id"},
                                         KeyCase{"acronym_inside", "myURLProperty", "my_url_property"},
                                         KeyCase{"acronym_at_end", "avatarURL", "avatar_url"},
                                         KeyCase{"single_word", "name", "name"},
                                         KeyCase{"unlabelled_payload", "_0", "_0"},
                                         KeyCase{"digits_stay", "slide2Image", "slide2_image"}));

TEST(BackendKeyTest, ConvertsFromSnakeCase) {
    EXPECT_EQ(convertFromSnakeCase("avatar_url"), "avatarUrl");
    EXPECT_EQ(convertFromSnakeCase("_leading_underscore_"), "_leadingUnderscore_");
    EXPECT_EQ(convertFromSnakeCase("already"), "already");
    EXPECT_EQ(convertFromSnakeCase("___"), "___");
}

TEST(BackendCoderTest, WritesSnakeCaseAndIsoDates) {
    ProfileDTO profile{kId, "user-1", QStringLiteral("https://x/a.png"),
                       QDateTime::fromString("2024-05-01T09:30:00.123Z", Qt::ISODateWithMs), std::nullopt};
    expectSameJson(sharedJSONEncoder().encode(profile),
                   R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","user_id":"user-1",
                       "avatar_url":"https://x/a.png","created_at":"2024-05-01T09:30:00Z"})");
    expectSameJson(sharedJSONEncoder().encode(ProcedureParams{kId}),
                   R"({"p_presentation_id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
}

struct DateCase {
    const char* name;
    const char* text;
    qint64 msSinceEpoch;  // -1: fails
};
TAMVELO_PRINT_CASE_BY_NAME(DateCase)

class BackendDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(BackendDateTest, ReadsIso8601WithOrWithoutFraction) {
    const DateCase& c = GetParam();
    const QByteArray json = QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","user_id":"u","created_at":")") +
                            c.text + "\"}";
    if (c.msSinceEpoch >= 0) {
        EXPECT_EQ(sharedJSONDecoder().decode<ProfileDTO>(json).createdAt.toMSecsSinceEpoch(), c.msSinceEpoch);
        return;
    }
    try {
        sharedJSONDecoder().decode<ProfileDTO>(json);
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::DataCorrupted);
        EXPECT_EQ(error.debugDescription(), QStringLiteral("Expected ISO8601 date string, got: ") + c.text);
        EXPECT_EQ(error.codingPath(), QStringList{"created_at"});
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, BackendDateTest,
                         testing::Values(DateCase{"fraction_kept", "2024-05-01T09:30:00.123Z", 1714555800123},
                                         DateCase{"no_fraction", "2024-05-01T09:30:00Z", 1714555800000},
                                         DateCase{"offset", "2024-05-01T11:30:00+02:00", 1714555800000},
                                         DateCase{"microseconds", "2024-05-01T09:30:00.123456+00:00", 1714555800123},
                                         DateCase{"one_fraction_digit", "2024-05-01T09:30:00.5Z", 1714555800500},
                                         DateCase{"behind_utc_before_1970", "1969-12-31T23:00:00.25-01:30", 1800250},
                                         DateCase{"date_only", "2024-05-01", -1},
                                         DateCase{"empty", "", -1},
                                         DateCase{"no_zone", "2024-05-01T09:30:00", -1},
                                         DateCase{"impossible_day", "2024-02-30T09:30:00Z", -1}));

TEST(BackendCoderTest, UuidsReadInEitherCaseGiveTheSameValue) {
    for (const char* text : {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                             "e621E1F8-c36C-495a-93Fc-0c247A3E6E5f"})
        EXPECT_EQ(sharedJSONDecoder().decode<QUuid>(QByteArray("\"") + text + '"'), kId) << text;
}

TEST(BackendCoderTest, MillisecondsAreLostOnTheWayBack) {
    const auto profile = sharedJSONDecoder().decode<ProfileDTO>(
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","user_id":"u","created_at":"2024-05-01T09:30:00.123Z"})");
    const auto again = sharedJSONDecoder().decode<ProfileDTO>(sharedJSONEncoder().encode(profile));
    EXPECT_EQ(again.createdAt.toMSecsSinceEpoch(), 1714555800000);
}

TEST(BackendCoderTest, ExplicitKeysAreUsedExactly) {
    const ControlStatus status{"s-1", "Phone"};
    expectSameJson(sharedJSONEncoder().encode(status), R"({"session_id":"s-1","controller_name":"Phone"})");
    EXPECT_EQ(sharedJSONDecoder().decode<ControlStatus>(R"({"session_id":"s-1","controller_name":"Phone"})"), status);
}

TEST(BackendCoderTest, FieldThatDoesNotSurviveTheKeyRoundTripIsNeverRead) {
    EXPECT_EQ(sharedJSONDecoder().decode<BadlyNamedRow>(R"({"avatar_url":"x"})").avatarURL, std::nullopt);
}

TEST(BackendCoderTest, SecondsDatesAreRefused) {
    EXPECT_THROW(sharedJSONDecoder().decode<ProfileDTO>(
                     R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","user_id":"u","created_at":12})"),
                 DecodingError);
}

}  // namespace

namespace {

TEST(JsonWriterTest, EscapedTextRoundTrips) {
    const QString tricky = QStringLiteral("quote\" backslash\\ newline\n tab\t bell\x07 nul") + QChar(0) +
                           QStringLiteral(" emoji \U0001F600 slash/");
    const QByteArray text = platformJSONEncoder().encode(tricky);
    EXPECT_EQ(platformJSONDecoder().decode<QString>(text), tricky);
    EXPECT_TRUE(text.contains("\\u0007"));
}

// The exact text the writer produces for the values it writes without Qt's JSON writer.
TEST(JsonWriterTest, WritesExactText) {
    const auto platform = [](const auto& v) { return platformJSONEncoder().encode(v); };
    const auto backend = [](const auto& v) { return sharedJSONEncoder().encode(v); };
    const auto utc = [](const char* text) { return QDateTime::fromString(text, Qt::ISODateWithMs); };
    const struct {
        QByteArray actual;
        QByteArray expected;
    } cases[] = {
        {platform(QStringLiteral("plain text, 42!")), R"("plain text, 42!")"},
        {platform(QString()), R"("")"},
        {platform(QStringLiteral("a\"b\\c\nd\re\tf\bg\fh") + QChar(0x1f)), R"("a\"b\\c\nd\re\tf\bg\fh\u001f")"},
        {platform(QStringLiteral("caf\u00e9 \u20ac") + QChar(0x7f)), "\"caf\xc3\xa9 \xe2\x82\xac\x7f\""},
        {platform(std::map<QString, qint64>{{QStringLiteral("k\"ey"), -7}}), R"({"k\"ey":-7})"},
        {platform(std::vector<qint64>{0, -1, std::numeric_limits<qint64>::min()}), "[0,-1,-9223372036854775808]"},
        {platform(std::vector<bool>{true, false}), "[true,false]"},
        {platform(QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"))),
         R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")"},
        {platform(QUuid()), R"("00000000-0000-0000-0000-000000000000")"},
        {platform(QByteArray("\x00\xff", 2)), R"("AP8=")"},
        {platform(utc("2001-01-01T00:00:01.5Z")), "1.5"},
        {backend(utc("2024-05-01T09:30:59.999Z")), R"("2024-05-01T09:30:59Z")"},
        {backend(utc("2024-05-01T11:30:00+02:00")), R"("2024-05-01T09:30:00Z")"},
        {backend(utc("1969-12-31T23:59:58.500Z")), R"("1969-12-31T23:59:58Z")"},
        {backend(utc("0001-01-01T00:00:00Z")), R"("0001-01-01T00:00:00Z")"},
        {backend(utc("9999-12-31T23:59:59Z")), R"("9999-12-31T23:59:59Z")"},
        {backend(coding_sample::Software::googleSlides), R"("Google Slides")"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(JsonWriterTest, NumbersKeepTheirKind) {
    EXPECT_EQ(platformJSONEncoder().encode(std::vector<double>{3.0, 42.5, 1e20, -0.25}), "[3,42.5,1e+20,-0.25]");
    EXPECT_EQ(platformJSONEncoder().encode(std::vector<qint64>{std::numeric_limits<qint64>::max()}),
              "[9223372036854775807]");
    EXPECT_EQ(platformJSONDecoder().decode<std::vector<qint64>>("[9223372036854775807]").front(),
              std::numeric_limits<qint64>::max());
}

}  // namespace
