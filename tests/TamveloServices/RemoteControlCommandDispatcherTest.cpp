#include "TamveloServices/RemoteControlCommandDispatcher.h"

#include "TamveloDomain/TVLMethod.h"
#include "TamveloServices/RemoteControlErrorCode.h"
#include "TamveloServices/TVLDispatchTarget.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

// Records every read the dispatcher makes (besides capabilities, which it must read exactly
// once) and every call, in order.
class RecordingTarget final : public TVLDispatchTarget {
public:
    qint64 current = 3;
    qint64 total = 10;
    TVLCapabilities caps;
    std::optional<PresenterContentSnapshot> content;
    mutable int capabilityReads = 0;
    mutable std::vector<std::string> events;

    qint64 currentSlide() const override { return note("currentSlide"), current; }
    qint64 totalSlides() const override { return note("totalSlides"), total; }
    QString presentationName() const override { return note("presentationName"), QStringLiteral("Quarterly review"); }
    bool isSlideshowActive() const override { return note("isSlideshowActive"), true; }
    TVLCapabilities capabilities() const override {
        ++capabilityReads;
        return caps;
    }
    bool supportsDeckProtocol() const override { return note("supportsDeckProtocol"), false; }
    void nextSlide() override { note("next"); }
    void previousSlide() override { note("previous"); }
    void goToSlide(qint64 slide) override { note("goto " + std::to_string(slide)); }
    void startPresentation() override { note("start"); }
    void endPresentation() override { note("end"); }
    void pausePresentation() override { note("pause"); }
    void resumePresentation() override { note("resume"); }
    void toggleBlackScreen() override { note("black"); }
    void toggleWhiteScreen() override { note("white"); }
    void returnToNormalScreen() override { note("normal"); }
    QString notesForSlide(qint64 slide) override {
        note("notes " + std::to_string(slide));
        return QStringLiteral("Notes of slide %1").arg(slide);
    }
    std::optional<PresenterContentSnapshot> presenterContentForSlide(qint64 slide) override {
        note("presenterContent " + std::to_string(slide));
        return content;
    }

private:
    void note(std::string event) const { events.push_back(std::move(event)); }
};

TVLCapabilities caps(bool jump, bool lifecycle, std::optional<TVLDisplayCapabilities> display, bool notes) {
    TVLCapabilities c;
    c.navigationJump = jump;
    c.lifecycle = lifecycle;
    c.display = display;
    c.contentNotes = notes;
    return c;
}
const TVLCapabilities kNone = caps(false, false, std::nullopt, false);
const TVLCapabilities kAll = [] {
    TVLCapabilities c = caps(true, true, TVLDisplayCapabilities{true, true}, true);
    c.navigationSections = c.contentMetadata = c.timer = true;
    return c;
}();
const TVLCapabilities kBlackoutOnly = caps(false, false, TVLDisplayCapabilities{true, false}, false);
const TVLCapabilities kWhiteoutOnly = caps(false, false, TVLDisplayCapabilities{false, true}, false);
const TVLCapabilities kDisplayNeither = caps(false, false, TVLDisplayCapabilities{false, false}, false);
const TVLCapabilities kNotesOnly = caps(false, false, std::nullopt, true);
const TVLCapabilities kJumpOnly = caps(true, false, std::nullopt, false);

std::string result(const char* json) { return std::string(R"({"jsonrpc":"2.0","id":7,"result":)") + json + "}"; }
const std::string kOk = result(R"({"ok":true})");
std::string error(qint64 code, const std::string& message) {
    return R"({"jsonrpc":"2.0","id":7,"error":{"code":)" + std::to_string(code) + R"(,"message":")" + message +
           R"("}})";
}
std::string notSupported(const char* method) {
    return error(RemoteControlErrorCode::notSupported, std::string("Not supported by current engine: ") + method);
}
const std::string kNonInteger =
    error(RemoteControlErrorCode::invalidParams, "Missing or non-integer 'slide' parameter");
std::string belowOne(const char* got) {
    return error(RemoteControlErrorCode::invalidParams, std::string("'slide' must be >= 1 (got ") + got + ")");
}
const std::string kTwelveOverTen = error(RemoteControlErrorCode::invalidParams, "'slide' 12 exceeds totalSlides 10");
const std::string kNoSlideshow =
    error(RemoteControlErrorCode::preconditionFailed, "navigation/goto requires an active slideshow");

PresenterContentSnapshot speechContent() {
    PresenterContentSnapshot snapshot;
    snapshot.source = PresenterContentSource::speech;
    snapshot.sourceTitle = QStringLiteral("Launch talk");
    snapshot.currentText = QStringLiteral("Open with the story");
    return snapshot;
}

struct DispatchCase {
    const char* name;
    const char* method;
    const char* params = nullptr;  // JSON object, or none
    TVLCapabilities capabilities = kNone;
    qint64 currentSlide = 3;
    qint64 totalSlides = 10;
    std::optional<PresenterContentSnapshot> content = std::nullopt;
    std::vector<std::string> events = {};
    std::string response = kOk;
};
TAMVELO_PRINT_CASE_BY_NAME(DispatchCase)

TVLJsonRpcRequest request(const char* method, const char* params) {
    std::optional<AnyCodableObject> decoded;
    if (params) decoded = json::platformJSONDecoder().decode<AnyCodableObject>(QByteArray(params));
    return TVLJsonRpcRequest::make(7, QString::fromUtf8(method), decoded);
}

std::string wire(const TVLJsonRpcResponse& response) {
    return json::platformJSONEncoder().encode(response).toStdString();
}

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, ChecksInOrderThenActsAndAnswers) {
    const auto& c = GetParam();
    RecordingTarget target;
    target.caps = c.capabilities;
    target.current = c.currentSlide;
    target.total = c.totalSlides;
    target.content = c.content;

    const TVLJsonRpcResponse response = RemoteControlCommandDispatcher(target).dispatch(request(c.method, c.params));

    EXPECT_EQ(wire(response), c.response);
    EXPECT_EQ(target.events, c.events);
    EXPECT_EQ(target.capabilityReads, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, Dispatch,
    ::testing::Values(
        DispatchCase{.name = "next", .method = "navigation/next", .events = {"next"}},
        DispatchCase{.name = "previous", .method = "navigation/previous", .events = {"previous"}},
        DispatchCase{.name = "startWithoutLifecycle", .method = "lifecycle/start", .events = {"start"}},
        DispatchCase{.name = "stopWithoutLifecycle", .method = "lifecycle/stop", .events = {"end"}},
        DispatchCase{.name = "pause", .method = "lifecycle/pause", .capabilities = kAll, .events = {"pause"}},
        DispatchCase{.name = "pauseWithoutLifecycle", .method = "lifecycle/pause",
                     .response = notSupported("lifecycle/pause")},
        DispatchCase{.name = "resume", .method = "lifecycle/resume", .capabilities = kAll, .events = {"resume"}},
        DispatchCase{.name = "resumeWithoutLifecycle", .method = "lifecycle/resume",
                     .response = notSupported("lifecycle/resume")},
        DispatchCase{.name = "blackout", .method = "display/blackout", .capabilities = kAll, .events = {"black"}},
        DispatchCase{.name = "blackoutNoDisplay", .method = "display/blackout",
                     .response = notSupported("display/blackout")},
        DispatchCase{.name = "blackoutWhiteoutOnly", .method = "display/blackout", .capabilities = kWhiteoutOnly,
                     .response = notSupported("display/blackout")},
        DispatchCase{.name = "whiteout", .method = "display/whiteout", .capabilities = kWhiteoutOnly,
                     .events = {"white"}},
        DispatchCase{.name = "whiteoutNoDisplay", .method = "display/whiteout",
                     .response = notSupported("display/whiteout")},
        DispatchCase{.name = "whiteoutBlackoutOnly", .method = "display/whiteout", .capabilities = kBlackoutOnly,
                     .response = notSupported("display/whiteout")},
        DispatchCase{.name = "normalWhiteoutOnly", .method = "display/normal", .capabilities = kWhiteoutOnly,
                     .events = {"normal"}},
        DispatchCase{.name = "normalBlackoutOnly", .method = "display/normal", .capabilities = kBlackoutOnly,
                     .events = {"normal"}},
        DispatchCase{.name = "normalDisplayNeither", .method = "display/normal", .capabilities = kDisplayNeither,
                     .response = notSupported("display/normal")},
        DispatchCase{.name = "normalNoDisplay", .method = "display/normal", .response = notSupported("display/normal")},
        DispatchCase{.name = "metadataWithoutCapability", .method = "content/metadata",
                     .events = {"presentationName", "totalSlides"},
                     .response = result(R"({"slideCount":10,"title":"Quarterly review"})")},
        DispatchCase{.name = "initializeIsPlainOk", .method = "tvl/initialize", .capabilities = kAll},
        DispatchCase{.name = "shutdown", .method = "tvl/shutdown"},
        DispatchCase{.name = "unknown", .method = "slides/shuffle",
                     .response = error(RemoteControlErrorCode::methodNotFound, "Unknown method 'slides/shuffle'")},
        DispatchCase{.name = "otherLetterCase", .method = "Navigation/Next", .capabilities = kAll,
                     .response = error(RemoteControlErrorCode::methodNotFound, "Unknown method 'Navigation/Next'")},
        DispatchCase{.name = "empty", .method = "",
                     .response = error(RemoteControlErrorCode::methodNotFound, "Unknown method ''")}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Goto, Dispatch,
    ::testing::Values(
        DispatchCase{.name = "integer", .method = "navigation/goto", .params = R"({"slide":4})",
                     .capabilities = kJumpOnly, .events = {"totalSlides", "goto 4"}},
        DispatchCase{.name = "fractionTruncates", .method = "navigation/goto", .params = R"({"slide":2.9})",
                     .capabilities = kAll, .events = {"totalSlides", "goto 2"}},
        DispatchCase{.name = "lastSlide", .method = "navigation/goto", .params = R"({"slide":10})",
                     .capabilities = kAll, .events = {"totalSlides", "goto 10"}},
        DispatchCase{.name = "noBoundWithoutTotal", .method = "navigation/goto", .params = R"({"slide":12})",
                     .capabilities = kAll, .totalSlides = 0, .events = {"totalSlides", "goto 12"}},
        DispatchCase{.name = "text", .method = "navigation/goto", .params = R"({"slide":"3"})", .capabilities = kAll,
                     .response = kNonInteger},
        DispatchCase{.name = "bool", .method = "navigation/goto", .params = R"({"slide":true})", .capabilities = kAll,
                     .response = kNonInteger},
        DispatchCase{.name = "null", .method = "navigation/goto", .params = R"({"slide":null})", .capabilities = kAll,
                     .response = kNonInteger},
        DispatchCase{.name = "hugeFraction", .method = "navigation/goto", .params = R"({"slide":1e300})",
                     .capabilities = kAll, .response = kNonInteger},
        DispatchCase{.name = "noParams", .method = "navigation/goto", .capabilities = kAll, .response = kNonInteger},
        DispatchCase{.name = "emptyParams", .method = "navigation/goto", .params = "{}", .capabilities = kAll,
                     .response = kNonInteger},
        DispatchCase{.name = "otherKey", .method = "navigation/goto", .params = R"({"page":3})", .capabilities = kAll,
                     .response = kNonInteger},
        DispatchCase{.name = "zero", .method = "navigation/goto", .params = R"({"slide":0})", .capabilities = kAll,
                     .response = belowOne("0")},
        DispatchCase{.name = "negativeFractionTruncatesToZero", .method = "navigation/goto",
                     .params = R"({"slide":-0.5})", .capabilities = kAll, .response = belowOne("0")},
        DispatchCase{.name = "beyondTotal", .method = "navigation/goto", .params = R"({"slide":12})",
                     .capabilities = kAll, .events = {"totalSlides"}, .response = kTwelveOverTen},
        DispatchCase{.name = "nonIntegerBeforeJumpCheck", .method = "navigation/goto", .params = R"({"slide":"x"})",
                     .response = kNonInteger},
        DispatchCase{.name = "belowOneBeforeJumpCheck", .method = "navigation/goto", .params = R"({"slide":-2})",
                     .response = belowOne("-2")},
        DispatchCase{.name = "beyondTotalBeforeJumpCheck", .method = "navigation/goto", .params = R"({"slide":12})",
                     .events = {"totalSlides"}, .response = kTwelveOverTen},
        DispatchCase{.name = "validWithoutJump", .method = "navigation/goto", .params = R"({"slide":4})",
                     .capabilities = kNotesOnly, .events = {"totalSlides"}, .response = kNoSlideshow}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Notes, Dispatch,
    ::testing::Values(
        DispatchCase{.name = "withoutCapability", .method = "content/notes", .params = R"({"slide":2})",
                     .capabilities = kJumpOnly, .response = notSupported("content/notes")},
        DispatchCase{.name = "currentSlide", .method = "content/notes", .capabilities = kNotesOnly,
                     .events = {"currentSlide", "totalSlides", "presenterContent 3", "notes 3"},
                     .response = result(R"({"notes":"Notes of slide 3","slide":3})")},
        DispatchCase{.name = "givenSlide", .method = "content/notes", .params = R"({"slide":5})",
                     .capabilities = kNotesOnly, .events = {"totalSlides", "presenterContent 5", "notes 5"},
                     .response = result(R"({"notes":"Notes of slide 5","slide":5})")},
        DispatchCase{.name = "fractionTruncates", .method = "content/notes", .params = R"({"slide":2.9})",
                     .capabilities = kNotesOnly, .events = {"totalSlides", "presenterContent 2", "notes 2"},
                     .response = result(R"({"notes":"Notes of slide 2","slide":2})")},
        DispatchCase{.name = "textFallsBackToCurrent", .method = "content/notes", .params = R"({"slide":"abc"})",
                     .capabilities = kNotesOnly,
                     .events = {"currentSlide", "totalSlides", "presenterContent 3", "notes 3"},
                     .response = result(R"({"notes":"Notes of slide 3","slide":3})")},
        DispatchCase{.name = "emptyParamsUseCurrent", .method = "content/notes", .params = "{}",
                     .capabilities = kNotesOnly,
                     .events = {"currentSlide", "totalSlides", "presenterContent 3", "notes 3"},
                     .response = result(R"({"notes":"Notes of slide 3","slide":3})")},
        DispatchCase{.name = "negative", .method = "content/notes", .params = R"({"slide":-1})",
                     .capabilities = kNotesOnly, .response = belowOne("-1")},
        DispatchCase{.name = "zero", .method = "content/notes", .params = R"({"slide":0})", .capabilities = kNotesOnly,
                     .response = belowOne("0")},
        DispatchCase{.name = "noCurrentSlide", .method = "content/notes", .capabilities = kNotesOnly,
                     .currentSlide = 0, .events = {"currentSlide"}, .response = result(R"({"notes":"","slide":null})")},
        DispatchCase{.name = "beyondTotal", .method = "content/notes", .params = R"({"slide":12})",
                     .capabilities = kNotesOnly, .events = {"totalSlides"}, .response = kTwelveOverTen},
        DispatchCase{.name = "currentBeyondTotal", .method = "content/notes", .capabilities = kNotesOnly,
                     .currentSlide = 12, .events = {"currentSlide", "totalSlides"}, .response = kTwelveOverTen},
        DispatchCase{.name = "noBoundWithoutTotal", .method = "content/notes", .params = R"({"slide":12})",
                     .capabilities = kNotesOnly, .totalSlides = -1,
                     .events = {"totalSlides", "presenterContent 12", "notes 12"},
                     .response = result(R"({"notes":"Notes of slide 12","slide":12})")},
        DispatchCase{.name = "presenterContent", .method = "content/notes", .params = R"({"slide":4})",
                     .capabilities = kNotesOnly, .content = speechContent(),
                     .events = {"totalSlides", "presenterContent 4"},
                     .response = result(R"({"isSpeechMode":true,"notes":"Open with the story","slide":4,)"
                                        R"("source":"speech","sourceTitle":"Launch talk"})")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dispatch, MethodsThatAreNotDispatchedAreNotFound) {
    for (const QString& method : {TVLMethod::gotoSection, TVLMethod::stateChanged, TVLMethod::sections,
                                  TVLMethod::timerElapsed, TVLMethod::previewNext, TVLMethod::paceSection,
                                  TVLMethod::capabilitiesUpdated}) {
        RecordingTarget target;
        target.caps = kAll;
        const auto response = RemoteControlCommandDispatcher(target).dispatch(TVLJsonRpcRequest::make(1, method));
        ASSERT_TRUE(response.error) << method.toStdString();
        EXPECT_EQ(response.error->code, RemoteControlErrorCode::methodNotFound);
        EXPECT_EQ(response.error->message, QStringLiteral("Unknown method '%1'").arg(method));
        EXPECT_TRUE(target.events.empty());
    }
}

TEST(Dispatch, AnswersWithTheRequestIdAndVersionTwo) {
    RecordingTarget target;
    TVLJsonRpcRequest request = TVLJsonRpcRequest::make(9'007'199'254'740'993, TVLMethod::next);
    request.jsonrpc = QStringLiteral("1.0");
    const auto response = RemoteControlCommandDispatcher(target).dispatch(request);
    EXPECT_EQ(response.id, 9'007'199'254'740'993);
    EXPECT_EQ(response.jsonrpc, QStringLiteral("2.0"));
    EXPECT_EQ(response.result, RemoteControlCommandDispatcher::okResult());
}

TEST(Dispatch, ErrorCodesHaveTheirJsonRpcValues) {
    EXPECT_EQ(RemoteControlErrorCode::methodNotFound, -32601);
    EXPECT_EQ(RemoteControlErrorCode::invalidParams, -32602);
    EXPECT_EQ(RemoteControlErrorCode::notSupported, -32000);
    EXPECT_EQ(RemoteControlErrorCode::preconditionFailed, -32001);
    EXPECT_EQ(RemoteControlErrorCode::internalError, -32603);
}

}  // namespace
