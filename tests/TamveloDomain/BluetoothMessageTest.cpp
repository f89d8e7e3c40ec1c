#include "TamveloDomain/DeviceMessage.h"

#include <gtest/gtest.h>

#include "WireTestSupport.h"
#include "support/TestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;
using C = PresentationCommand;

namespace {

struct CommandCase {
    const char* name;
    PresentationCommand command;
    const char* json;
    quint8 opcode;
    QByteArray compact;
};
TAMVELO_PRINT_CASE_BY_NAME(CommandCase)

class CommandForms : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandForms, JsonAndCompactFormsRoundTrip) {
    const auto& c = GetParam();
    EXPECT_EQ(encodeWire(c.command), QString::fromUtf8(c.json));
    EXPECT_EQ(decodeWire<PresentationCommand>(c.json), c.command);
    EXPECT_EQ(c.command.opcode(), c.opcode);
    EXPECT_EQ(c.command.compactData(), std::optional<QByteArray>(c.compact));
    EXPECT_EQ(PresentationCommand::fromCompactData(c.compact), std::optional<PresentationCommand>(c.command));
}

INSTANTIATE_TEST_SUITE_P(
    Every, CommandForms,
    ::testing::Values(
        CommandCase{"next", C{C::NextSlide{}}, R"({"nextSlide":{}})", 0x01, QByteArray("\x01", 1)},
        CommandCase{"previous", C{C::PreviousSlide{}}, R"({"previousSlide":{}})", 0x02, QByteArray("\x02", 1)},
        CommandCase{"jump12", C{C::JumpToSlide{12}}, R"({"jumpToSlide":{"_0":12}})", 0x03, QByteArray("\x03\x0c\x00", 3)},
        CommandCase{"jumpMax", C{C::JumpToSlide{65535}}, R"({"jumpToSlide":{"_0":65535}})", 0x03,
                    QByteArray("\x03\xff\xff", 3)},
        CommandCase{"start", C{C::StartPresentation{}}, R"({"startPresentation":{}})", 0x10, QByteArray("\x10", 1)},
        CommandCase{"end", C{C::EndPresentation{}}, R"({"endPresentation":{}})", 0x11, QByteArray("\x11", 1)},
        CommandCase{"pause", C{C::PausePresentation{}}, R"({"pausePresentation":{}})", 0x12, QByteArray("\x12", 1)},
        CommandCase{"resume", C{C::ResumePresentation{}}, R"({"resumePresentation":{}})", 0x13, QByteArray("\x13", 1)},
        CommandCase{"black", C{C::BlackScreen{}}, R"({"blackScreen":{}})", 0x20, QByteArray("\x20", 1)},
        CommandCase{"white", C{C::WhiteScreen{}}, R"({"whiteScreen":{}})", 0x21, QByteArray("\x21", 1)},
        CommandCase{"normal", C{C::NormalScreen{}}, R"({"normalScreen":{}})", 0x22, QByteArray("\x22", 1)},
        CommandCase{"requestState", C{C::RequestState{}}, R"({"requestState":{}})", 0x40, QByteArray("\x40", 1)},
        CommandCase{"requestNotes", C{C::RequestNotes{4}}, R"({"requestNotes":{"slideNumber":4}})", 0x42,
                    QByteArray("\x42\x04\x00", 3)},
        CommandCase{"startLive", C{C::StartLiveControlSession{}}, R"({"startLiveControlSession":{}})", 0x50,
                    QByteArray("\x50", 1)},
        CommandCase{"endLive", C{C::EndLiveControlSession{}}, R"({"endLiveControlSession":{}})", 0x51,
                    QByteArray("\x51", 1)}),
    [](const auto& info) { return std::string(info.param.name); });

struct CommandReadCase {
    const char* name;
    const char* json;
    std::optional<PresentationCommand> expected;  // none: the read fails
    const char* failure = nullptr;
};
TAMVELO_PRINT_CASE_BY_NAME(CommandReadCase)

class CommandReading : public ::testing::TestWithParam<CommandReadCase> {};

TEST_P(CommandReading, ReadsOrFails) {
    const auto& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(decodeWire<PresentationCommand>(c.json), *c.expected);
        return;
    }
    const auto failure = decodeFailure<PresentationCommand>(c.json);
    ASSERT_TRUE(failure.has_value());
    if (c.failure) { EXPECT_EQ(failure->debugDescription(), QString::fromUtf8(c.failure)); }
}

const char* oneKey = "Invalid number of keys found, expected one.";

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CommandReading,
    ::testing::Values(
        CommandReadCase{"payloadMembersIgnored", R"({"nextSlide":{"x":1}})", C{C::NextSlide{}}},
        CommandReadCase{"payloadNotObject", R"({"nextSlide":true})", std::nullopt},
        CommandReadCase{"noKeys", R"({})", std::nullopt, oneKey},
        CommandReadCase{"twoCases", R"({"nextSlide":{},"previousSlide":{}})", std::nullopt, oneKey},
        CommandReadCase{"unknownKeyIgnored", R"({"nextSlide":{},"extra":5})", C{C::NextSlide{}}},
        CommandReadCase{"jumpWithoutPayload", R"({"jumpToSlide":{}})", std::nullopt},
        CommandReadCase{"negativeJumpCarried", R"({"jumpToSlide":{"_0":-3}})", C{C::JumpToSlide{-3}}},
        CommandReadCase{"notesLabelRequired", R"({"requestNotes":{"_0":4}})", std::nullopt},
        CommandReadCase{"fractionalSlide", R"({"jumpToSlide":{"_0":2.5}})", std::nullopt},
        CommandReadCase{"slideOutOfRange", R"({"jumpToSlide":{"_0":1e20}})", std::nullopt},
        CommandReadCase{"stringSlide", R"({"jumpToSlide":{"_0":"2"}})", std::nullopt},
        CommandReadCase{"nullSlide", R"({"jumpToSlide":{"_0":null}})", std::nullopt},
        CommandReadCase{"notAnObject", R"([1])", std::nullopt},
        CommandReadCase{"notJson", R"({"nextSlide":)", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct CompactReadCase {
    const char* name;
    QByteArray bytes;
    std::optional<PresentationCommand> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(CompactReadCase)

class CompactReading : public ::testing::TestWithParam<CompactReadCase> {};

TEST_P(CompactReading, ReadsOrGivesNoCommand) {
    EXPECT_EQ(PresentationCommand::fromCompactData(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CompactReading,
    ::testing::Values(CompactReadCase{"jump5", QByteArray("\x03\x05\x00", 3), C{C::JumpToSlide{5}}},
                      CompactReadCase{"notes256", QByteArray("\x42\x00\x01", 3), C{C::RequestNotes{256}}},
                      CompactReadCase{"trailingIgnored", QByteArray("\x01\xff", 2), C{C::NextSlide{}}},
                      CompactReadCase{"jumpTrailingIgnored", QByteArray("\x03\x01\x00\x09", 4), C{C::JumpToSlide{1}}},
                      CompactReadCase{"jumpShort", QByteArray("\x03\x05", 2), std::nullopt},
                      CompactReadCase{"notesShort", QByteArray("\x42", 1), std::nullopt},
                      CompactReadCase{"empty", QByteArray(), std::nullopt},
                      CompactReadCase{"zero", QByteArray("\x00", 1), std::nullopt},
                      CompactReadCase{"gap41", QByteArray("\x41", 1), std::nullopt},
                      CompactReadCase{"above52", QByteArray("\x52", 1), std::nullopt},
                      CompactReadCase{"high", QByteArray("\xff", 1), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresentationCommandCompact, RefusesNumbersItCannotCarry) {
    EXPECT_EQ(C{C::JumpToSlide{65536}}.compactData(), std::nullopt);
    EXPECT_EQ(C{C::RequestNotes{-1}}.compactData(), std::nullopt);
}

LivePresentationInfo keynoteInfo() {
    LivePresentationInfo info;
    info.presentationName = QStringLiteral("Q3 \"Review\"");
    info.software = PresentationSoftware::keynote;
    info.currentSlide = 4;
    info.totalSlides = 20;
    info.isPlaying = true;
    info.elapsedTime = 312.5;
    return info;
}

const char* keynoteStateJson =
    R"({"timestamp":12.25,"presentationInfo":{"presentationName":"Q3 \"Review\"","software":"Keynote",)"
    R"("currentSlide":4,"totalSlides":20,"isPlaying":true,"elapsedTime":312.5,"presenterContentSource":"deck",)"
    R"("isLiveControlActive":false,"liveControlControllerCount":0},"connectionQuality":"good"})";

TEST(StateUpdateCoding, WritesTimestampSinceReferenceDateAndTheInfoMembersInOrder) {
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const StateUpdate update{reference.addMSecs(12250), keynoteInfo(), ConnectionQuality::good};
    EXPECT_EQ(encodeWire(update), QString::fromUtf8(keynoteStateJson));
    EXPECT_EQ(decodeWire<StateUpdate>(keynoteStateJson), update);
}

TEST(StateUpdateCoding, QualityIsRequiredAndOneOfFour) {
    EXPECT_TRUE(decodeFailure<StateUpdate>(R"({"timestamp":1,"presentationInfo":{}})"));
    EXPECT_TRUE(decodeFailure<StateUpdate>(R"({"timestamp":1,"presentationInfo":{},"connectionQuality":"great"})"));
    EXPECT_TRUE(decodeFailure<StateUpdate>(R"({"timestamp":1,"presentationInfo":{},"connectionQuality":"Good"})"));
    EXPECT_EQ(decodeWire<StateUpdate>(R"({"timestamp":1,"presentationInfo":{},"connectionQuality":"poor"})")
                  .connectionQuality,
              ConnectionQuality::poor);
    EXPECT_EQ(json::fromRawValue<ConnectionQuality>(u"excellent"), ConnectionQuality::excellent);
    EXPECT_EQ(json::fromRawValue<ConnectionQuality>(u"Excellent"), std::nullopt);
}

TEST(StateUpdateCoding, UpdatesMadeAMomentApartDiffer) {
    const StateUpdate first = StateUpdate::make(keynoteInfo(), ConnectionQuality::good);
    StateUpdate second = first;
    second.timestamp = first.timestamp.addMSecs(1);
    EXPECT_NE(first, second);
    EXPECT_EQ(decodeWire<StateUpdate>(encodeWire(first).toUtf8().constData()), first);
}

struct MessageCase {
    const char* name;
    DeviceMessage message;
    const char* json;
};
TAMVELO_PRINT_CASE_BY_NAME(MessageCase)

class MessageForms : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageForms, ExactJsonBothWays) {
    EXPECT_EQ(encodeWire(GetParam().message), QString::fromUtf8(GetParam().json));
    EXPECT_EQ(encodeWire(decodeWire<DeviceMessage>(GetParam().json)), QString::fromUtf8(GetParam().json));
}

INSTANTIATE_TEST_SUITE_P(
    Every, MessageForms,
    ::testing::Values(
        MessageCase{"command", DeviceMessage{DeviceMessage::Command{C{C::JumpToSlide{12}}}},
                    R"({"command":{"_0":{"jumpToSlide":{"_0":12}}}})"},
        MessageCase{"notes", DeviceMessage{DeviceMessage::NotesData{{4, QStringLiteral("Say \"hi\"\n")}}},
                    R"({"notesData":{"_0":{"slideNumber":4,"notes":"Say \"hi\"\n"}}})"},
        MessageCase{"error", DeviceMessage{DeviceMessage::Error{{4408, QStringLiteral("Session token expired")}}},
                    R"({"error":{"_0":{"code":4408,"message":"Session token expired"}}})"},
        MessageCase{"heartbeat", DeviceMessage{DeviceMessage::Heartbeat{}}, R"({"heartbeat":{}})"},
        MessageCase{"stateUpdate",
                    DeviceMessage{DeviceMessage::StateUpdateCase{
                        {QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), LivePresentationInfo::idle(),
                         ConnectionQuality::fair}}},
                    R"({"stateUpdate":{"_0":{"timestamp":0,"presentationInfo":{"presentationName":"","software":"Unknown","currentSlide":0,"totalSlides":0,"isPlaying":false,"elapsedTime":0,"presenterContentSource":"deck","isLiveControlActive":false,"liveControlControllerCount":0},"connectionQuality":"fair"}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceMessageReading, PayloadLevelAndMembersAreRequired) {
    EXPECT_TRUE(decodeFailure<DeviceMessage>(R"({"command":{"nextSlide":{}}})"));
    EXPECT_TRUE(decodeFailure<DeviceMessage>(R"({"notesData":{"_0":{"slideNumber":4}}})"));
    EXPECT_TRUE(decodeFailure<DeviceMessage>(R"({"error":{"_0":{"message":"x"}}})"));
    const auto twoCases = decodeFailure<DeviceMessage>(R"({"heartbeat":{},"error":{}})");
    ASSERT_TRUE(twoCases);
    EXPECT_EQ(twoCases->debugDescription(), QString::fromUtf8(oneKey));
    const auto nested = decodeFailure<DeviceMessage>(R"({"command":{"_0":{"jumpToSlide":{"_0":"x"}}}})");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->codingPath(), (QStringList{"command", "_0", "jumpToSlide", "_0"}));
}

}  // namespace
