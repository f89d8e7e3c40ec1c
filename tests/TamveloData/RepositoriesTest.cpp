#include "TamveloData/Repositories.h"

#include "TamveloData/PresentationFoldersRepository.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/ProfileRepository.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/ScriptsRepository.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloData/SessionsRepository.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/SpeechFoldersRepository.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"

#include "DataTestSupport.h"
#include "UnusedRepositories.h"
#include "support/AwaitTask.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

const QUuid kPresentationId("{6f1c2a0e-6b7d-4a59-9a53-0b0f5a3b2c11}");
const QUuid kScriptId("{0b8e1f9a-1111-4c3d-8e2f-3a4b5c6d7e8f}");
const QUuid kCopyId("{9a8b7c6d-3333-4e5f-8a9b-0c1d2e3f4a5b}");

QString upper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QJsonObject parsedObject(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

// Every key of the default settings, written out here rather than read from the default.
const QJsonObject kDefaultSettings = parsedObject(R"({
    "scroll_speed": 1.0, "font_size_pt": 48, "font_family": "SF Pro Display",
    "background_color": "#0A0A0B", "text_color": "#FAFAFA", "highlight_color": "#FDE047",
    "line_spacing": 1.5, "margin_px": 40, "mirror_horizontal": false, "mirror_vertical": false,
    "highlight_current_line": true, "voice_activated": false, "countdown_seconds": 3})");

struct RecordedCall {
    QString operation;
    QJsonObject arguments;
    friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
    friend void PrintTo(const RecordedCall& call, std::ostream* os) {
        *os << call.operation.toStdString() << QJsonDocument(call.arguments).toJson(QJsonDocument::Compact).toStdString();
    }
};

ScriptDTO storedScript() {
    ScriptDTO script;
    script.id = kScriptId;
    script.settings = TeleprompterSettingsDTO::defaultSettings();
    return script;
}

class RecordingPresentations final : public test::UnusedPresentations {
public:
    using PresentationsRepositoryProtocol::duplicate;
    QCoro::Task<QUuid> duplicate(QUuid presentationId, std::optional<QString> newName) override {
        QJsonObject arguments{{"presentationId", upper(presentationId)}};
        if (newName) arguments.insert("newName", *newName);
        calls.append({"duplicate", arguments});
        co_return kCopyId;
    }
    QList<RecordedCall> calls;
};

class RecordingScripts final : public test::UnusedScripts {
public:
    using ScriptsRepositoryProtocol::createScript;
    using ScriptsRepositoryProtocol::linkScript;
    QCoro::Task<ScriptDTO> createScript(QString name, QString content, std::optional<QUuid> presentationId,
                                        TeleprompterSettingsDTO settings) override {
        QJsonObject arguments{{"name", name},
                              {"content", content},
                              {"settings", sharedJSONEncoder().encodeToValue(settings)}};
        if (presentationId) arguments.insert("presentationId", upper(*presentationId));
        calls.append({"createScript", arguments});
        co_return storedScript();
    }
    QCoro::Task<ScriptDTO> update(QUuid scriptId, ScriptDTO::Update changes) override {
        calls.append({"update", {{"scriptId", upper(scriptId)}, {"changes", sharedJSONEncoder().encodeToValue(changes)}}});
        co_return storedScript();
    }
    QCoro::Task<ScriptDTO> linkScript(QUuid scriptId, QUuid presentationId, bool makePrimary) override {
        calls.append({"linkScript",
                      {{"scriptId", upper(scriptId)}, {"presentationId", upper(presentationId)}, {"makePrimary", makePrimary}}});
        co_return storedScript();
    }
    QList<RecordedCall> calls;
};

struct Doubles {
    RecordingPresentations presentations;
    RecordingScripts scripts;
    QList<RecordedCall> calls() const { return presentations.calls + scripts.calls; }
};

struct ConvenienceCase {
    const char* name;
    // Runs one convenience through its interface and gives the id of what it returned.
    std::function<QUuid(Doubles&)> run;
    RecordedCall expected;
    QUuid expectedResult;
};
TAMVELO_PRINT_CASE_BY_NAME(ConvenienceCase)

PresentationsRepositoryProtocol& presentations(Doubles& doubles) { return doubles.presentations; }
ScriptsRepositoryProtocol& scripts(Doubles& doubles) { return doubles.scripts; }

class ConvenienceTest : public testing::TestWithParam<ConvenienceCase> {};

TEST_P(ConvenienceTest, CallsTheFullOperationOnceWithTheFixedValue) {
    Doubles doubles;
    const QUuid result = GetParam().run(doubles);
    EXPECT_EQ(doubles.calls(), QList<RecordedCall>{GetParam().expected});
    EXPECT_EQ(result, GetParam().expectedResult);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvenienceTest,
    testing::Values(
        ConvenienceCase{"DuplicatePassesNoNewName",
                        [](Doubles& d) { return test::awaitTask(presentations(d).duplicate(kPresentationId)); },
                        {"duplicate", {{"presentationId", upper(kPresentationId)}}},
                        kCopyId},
        ConvenienceCase{"CreateScriptPassesTheDefaultSettings",
                        [](Doubles& d) {
                            return test::awaitTask(scripts(d).createScript("Talk", "Words", kPresentationId)).id;
                        },
                        {"createScript",
                         {{"name", "Talk"},
                          {"content", "Words"},
                          {"presentationId", upper(kPresentationId)},
                          {"settings", kDefaultSettings}}},
                        kScriptId},
        ConvenienceCase{"CreateScriptStandalone",
                        [](Doubles& d) {
                            return test::awaitTask(scripts(d).createScript("Talk", "", std::nullopt)).id;
                        },
                        {"createScript", {{"name", "Talk"}, {"content", ""}, {"settings", kDefaultSettings}}},
                        kScriptId},
        ConvenienceCase{"UpdateContentSendsTheContentAlone",
                        [](Doubles& d) { return test::awaitTask(scripts(d).updateContent(kScriptId, "New text")).id; },
                        {"update", {{"scriptId", upper(kScriptId)}, {"changes", QJsonObject{{"content", "New text"}}}}},
                        kScriptId},
        ConvenienceCase{"UpdateContentWithAnEmptyText",
                        [](Doubles& d) { return test::awaitTask(scripts(d).updateContent(kScriptId, "")).id; },
                        {"update", {{"scriptId", upper(kScriptId)}, {"changes", QJsonObject{{"content", ""}}}}},
                        kScriptId},
        ConvenienceCase{"LinkScriptDoesNotMakePrimary",
                        [](Doubles& d) {
                            return test::awaitTask(scripts(d).linkScript(kScriptId, kPresentationId)).id;
                        },
                        {"linkScript",
                         {{"scriptId", upper(kScriptId)}, {"presentationId", upper(kPresentationId)}, {"makePrimary", false}}},
                        kScriptId}));

TEST(RepositoriesTest, FromAClientBuildsFourRepositoriesSharingIt) {
    BackendClient client(QUrl("http://127.0.0.1:9"), "anon-key");
    const Repositories repositories(client);
    const auto* presentations = dynamic_cast<const RepositoryBase*>(repositories.presentations().get());
    const auto* scripts = dynamic_cast<const RepositoryBase*>(repositories.scripts().get());
    const auto* folders = dynamic_cast<const RepositoryBase*>(repositories.presentationFolders().get());
    const auto* profile = dynamic_cast<const RepositoryBase*>(repositories.profile().get());
    ASSERT_TRUE(presentations && scripts && folders && profile);
    EXPECT_TRUE(dynamic_cast<const PresentationsRepository*>(presentations));
    EXPECT_TRUE(dynamic_cast<const ScriptsRepository*>(scripts));
    EXPECT_TRUE(dynamic_cast<const PresentationFoldersRepository*>(folders));
    EXPECT_TRUE(dynamic_cast<const ProfileRepository*>(profile));

    const QList<const RepositoryBase*> all{presentations, scripts, folders, profile};
    EXPECT_EQ(QSet<const RepositoryBase*>(all.begin(), all.end()).size(), 4);
    QStringList categories;
    for (const RepositoryBase* repository : all) {
        EXPECT_EQ(&repository->client(), &client);
        EXPECT_EQ(repository->logger().subsystem(), "com.tamvelo");
        categories << repository->logger().category();
    }
    EXPECT_EQ(categories, (QStringList{"PresentationsRepo", "ScriptsRepo", "PresentationFoldersRepo", "ProfileRepository"}));

    const Repositories copy = repositories;
    EXPECT_EQ(copy.scripts(), repositories.scripts());
}

TEST(RepositoriesTest, HoldsTheFourItIsGivenInOrder) {
    auto presentations = std::make_shared<RecordingPresentations>();
    auto scripts = std::make_shared<RecordingScripts>();
    BackendClient client(QUrl("http://127.0.0.1:9"), "anon-key");
    auto folders = std::make_shared<PresentationFoldersRepository>(client);
    auto profile = std::make_shared<ProfileRepository>(client);
    const Repositories repositories(presentations, scripts, folders, profile);
    EXPECT_EQ(repositories.presentations(), presentations);
    EXPECT_EQ(repositories.scripts(), scripts);
    EXPECT_EQ(repositories.presentationFolders(), folders);
    EXPECT_EQ(repositories.profile(), profile);
}

// The concrete repositories' requests, against a local server that answers as the backend would.

QByteArray scriptRowJSON(const QString& name) {
    QJsonObject row{{"id", upper(kScriptId)},
                    {"user_id", upper(QUuid::createUuid())},
                    {"name", name},
                    {"content", "Words"},
                    {"settings", kDefaultSettings},
                    {"word_count", 1},
                    {"estimated_duration_seconds", 1},
                    {"is_starred", false},
                    {"is_primary_for_presentation", false},
                    {"last_accessed_at", "2026-03-04T05:06:07Z"},
                    {"created_at", "2026-03-04T05:06:07Z"},
                    {"updated_at", "2026-03-04T05:06:07Z"}};
    return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

TEST(ScriptsRepositoryTest, CreateScriptWithNobodySignedInRefusesAndSendsNothing) {
    test::ScriptedBackend backend;
    BackendClient client(backend.url(), "anon-key");
    ScriptsRepository repository(client);
    test::ReporterScope reporting;
    try {
        test::awaitTask(repository.createScript("Talk", "Words", std::nullopt));
        FAIL() << "created a script without a session";
    } catch (const RepositoryError& error) {
        EXPECT_EQ(error.kind(), RepositoryError::Kind::notAuthenticated);
    }
    EXPECT_TRUE(backend.requests.isEmpty());
}

TEST(ScriptsRepositoryTest, CreateScriptInsertsTheSignedInUsersRowAndLogsIt) {
    test::ScriptedBackend backend;
    backend.answer.status = 201;
    backend.answer.body = scriptRowJSON("Talk");
    auto client = backend.clientWithSession();
    const QUuid userId = test::awaitTask(client->auth().session()).user.id;
    ScriptsRepository repository(*client);
    LogCapture log;
    const ScriptDTO script = test::awaitTask(repository.createScript("Talk", "Words", std::nullopt));
    EXPECT_EQ(script.id, kScriptId);
    ASSERT_EQ(backend.requests.size(), 1);
    EXPECT_EQ(backend.requests[0].path, "/rest/v1/scripts");
    EXPECT_EQ(parsedObject(backend.requests[0].body),
              (QJsonObject{{"user_id", upper(userId)}, {"name", "Talk"}, {"content", "Words"}, {"settings", kDefaultSettings}}));
    EXPECT_EQ(log.messages("ScriptsRepo"), QStringList{"Created script '<private>' (<private>)"});
}

const QByteArray kFolderRow = R"({"id": "9A8B7C6D-3333-4E5F-8A9B-0C1D2E3F4A5B", "user_id": "9A8B7C6D-3333-4E5F-8A9B-0C1D2E3F4A5B",
    "name": "F", "icon": "folder", "display_order": 0, "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z"})";

struct RequestCase {
    const char* name;
    std::function<QUuid(BackendClient&)> run;
    QByteArray answer;
    QString path;
    QJsonObject body;
    QString logLine;
    QString category;
};
TAMVELO_PRINT_CASE_BY_NAME(RequestCase)

class RepositoryRequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(RepositoryRequestTest, SendsTheParametersAndDecodesTheAnswer) {
    test::ScriptedBackend backend;
    backend.answer.body = GetParam().answer;
    auto client = backend.clientWithSession();
    LogCapture log;
    const QUuid result = GetParam().run(*client);
    ASSERT_EQ(backend.requests.size(), 1);
    EXPECT_EQ(backend.requests[0].path, GetParam().path);
    QJsonObject expected = GetParam().body;
    // The signed-in user's id is only known once the client exists.
    if (expected.value("p_user_id") == "<user>")
        expected["p_user_id"] = upper(test::awaitTask(client->auth().session()).user.id);
    EXPECT_EQ(parsedObject(backend.requests[0].body), expected);
    const QStringList lines = log.messages(GetParam().category);
    EXPECT_EQ(lines, GetParam().logLine.isEmpty() ? QStringList{} : QStringList{GetParam().logLine});
    EXPECT_FALSE(result.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepositoryRequestTest,
    testing::Values(
        RequestCase{"DuplicateWithoutAName",
                    [](BackendClient& c) { return test::awaitTask(PresentationsRepository(c).duplicate(kPresentationId)); },
                    '"' + upper(kCopyId).toLatin1() + '"', "/rest/v1/rpc/duplicate_presentation",
                    QJsonObject{{"p_presentation_id", upper(kPresentationId)}},
                    "Duplicated presentation <private> → <private>", "PresentationsRepo"},
        RequestCase{"DuplicateWithAName",
                    [](BackendClient& c) {
                        return test::awaitTask(PresentationsRepository(c).duplicate(kPresentationId, "Copy"));
                    },
                    '"' + upper(kCopyId).toLatin1() + '"', "/rest/v1/rpc/duplicate_presentation",
                    QJsonObject{{"p_presentation_id", upper(kPresentationId)}, {"p_new_name", "Copy"}},
                    "Duplicated presentation <private> → <private>", "PresentationsRepo"},
        RequestCase{"UpdateContent",
                    [](BackendClient& c) { return test::awaitTask(ScriptsRepository(c).updateContent(kScriptId, "")).id; },
                    scriptRowJSON("Talk"), "/rest/v1/scripts", QJsonObject{{"content", ""}}, "Updated script <private>",
                    "ScriptsRepo"},
        RequestCase{"LinkWithoutMakingPrimary",
                    [](BackendClient& c) {
                        return test::awaitTask(ScriptsRepository(c).linkScript(kScriptId, kPresentationId)).id;
                    },
                    scriptRowJSON("Talk"), "/rest/v1/rpc/link_script",
                    QJsonObject{{"p_script_id", upper(kScriptId)},
                                {"p_presentation_id", upper(kPresentationId)},
                                {"p_make_primary", false}},
                    "Linked script <private> to presentation <private>", "ScriptsRepo"},
        RequestCase{"CreateTopLevelFolder",
                    [](BackendClient& c) { return test::awaitTask(PresentationFoldersRepository(c).createFolder("F", std::nullopt, "folder")).id; },
                    kFolderRow, "/rest/v1/rpc/create_folder", QJsonObject{{"p_name", "F"}, {"p_icon", "folder"}},
                    "Created presentation folder '<private>' (<private>)", "PresentationFoldersRepo"},
        RequestCase{"CreateNestedSpeechFolder",
                    [](BackendClient& c) { return test::awaitTask(SpeechFoldersRepository(c).createFolder("F", kCopyId, "mic")).id; },
                    kFolderRow, "/rest/v1/rpc/create_speech_folder",
                    QJsonObject{{"p_name", "F"}, {"p_icon", "mic"}, {"p_parent_folder_id", upper(kCopyId)}},
                    "Created speech folder '<private>' (<private>)", "SpeechFoldersRepo"},
        RequestCase{"RenameWithoutIcon",
                    [](BackendClient& c) { test::awaitTask(PresentationFoldersRepository(c).renameFolder(kCopyId, "G", std::nullopt)); return kCopyId; },
                    "null", "/rest/v1/rpc/rename_folder", QJsonObject{{"p_folder_id", upper(kCopyId)}, {"p_name", "G"}},
                    "Renamed presentation folder <private> to '<private>'", "PresentationFoldersRepo"},
        RequestCase{"DeleteSpeechFolderWithItsScripts",
                    [](BackendClient& c) { test::awaitTask(SpeechFoldersRepository(c).deleteFolder(kCopyId, SpeechFolderDeleteMode::deleteScripts)); return kCopyId; },
                    "null", "/rest/v1/rpc/delete_speech_folder", QJsonObject{{"p_folder_id", upper(kCopyId)}, {"p_mode", "delete_scripts"}},
                    "Deleted speech folder <private> (mode: <private>)", "SpeechFoldersRepo"},
        RequestCase{"MovePresentationToTheRoot",
                    [](BackendClient& c) { test::awaitTask(PresentationFoldersRepository(c).movePresentation(kPresentationId, std::nullopt)); return kCopyId; },
                    "null", "/rest/v1/rpc/move_presentation_to_folder", QJsonObject{{"p_presentation_id", upper(kPresentationId)}},
                    "Moved presentation <private> to folder <private>", "PresentationFoldersRepo"},
        RequestCase{"MoveSpeechFolderToTheRoot",
                    [](BackendClient& c) { test::awaitTask(SpeechFoldersRepository(c).moveFolder(kCopyId, std::nullopt)); return kCopyId; },
                    "null", "/rest/v1/rpc/move_speech_folder_to_folder", QJsonObject{{"p_folder_id", upper(kCopyId)}},
                    "Moved speech folder <private> into folder <private>", "SpeechFoldersRepo"},
        RequestCase{"EndSessionWithoutADuration",
                    [](BackendClient& c) { test::awaitTask(SessionsRepository(c).endSession(kCopyId, std::nullopt)); return kCopyId; },
                    "null", "/rest/v1/rpc/end_presentation_session", QJsonObject{{"p_session_id", upper(kCopyId)}},
                    "Ended session: <private>", "SessionsRepo"},
        RequestCase{"EndSessionAfterNoTime",
                    [](BackendClient& c) { test::awaitTask(SessionsRepository(c).endSession(kCopyId, 0)); return kCopyId; },
                    "null", "/rest/v1/rpc/end_presentation_session",
                    QJsonObject{{"p_session_id", upper(kCopyId)}, {"p_duration_seconds", 0}}, "Ended session: <private>", "SessionsRepo"},
        RequestCase{"ReorderNoLinks",
                    [](BackendClient& c) { test::awaitTask(LinksRepository(c).reorderLinks(kPresentationId, {})); return kCopyId; },
                    "null", "/rest/v1/rpc/reorder_links",
                    QJsonObject{{"p_presentation_id", upper(kPresentationId)}, {"p_ordered_ids", QJsonArray()}},
                    "Reordered 0 links for presentation <private>", "LinksRepo"},
        RequestCase{"UpsertSlides",
                    [](BackendClient& c) { test::awaitTask(SlidesRepository(c).upsertSlides(kPresentationId, {{kPresentationId, 1, "T"}})); return kCopyId; },
                    "null", "/rest/v1/rpc/upsert_slides",
                    QJsonObject{{"p_presentation_id", upper(kPresentationId)},
                                {"p_slides", QJsonArray{QJsonObject{{"presentation_id", upper(kPresentationId)}, {"slide_number", 1}, {"title", "T"}}}}},
                    "Upserted 1 slides for presentation <private>", "SlidesRepo"},
        RequestCase{"ReplaceNoSections",
                    [](BackendClient& c) { test::awaitTask(ScriptsRepository(c).replaceSections(kScriptId, {})); return kCopyId; },
                    "null", "/rest/v1/rpc/replace_sections",
                    QJsonObject{{"p_script_id", upper(kScriptId)}, {"p_sections", QJsonArray()}},
                    "Replaced 0 sections for script <private>", "ScriptsRepo"},
        RequestCase{"UserAnalyticsWithNoRowAreEmpty",
                    [](BackendClient& c) {
                        const UserAnalytics figures = test::awaitTask(SessionsRepository(c).fetchUserAnalytics());
                        return figures == UserAnalytics::empty() ? kCopyId : QUuid();
                    },
                    "[]", "/rest/v1/rpc/get_user_analytics", QJsonObject{{"p_user_id", "<user>"}}, "", ""}));

TEST(PresentationsRepositoryTest, AnUndecodableCopyIdIsThrownAndNotLogged) {
    test::ScriptedBackend backend;
    backend.answer.body = R"("not-a-uuid")";
    auto client = backend.clientWithSession();
    PresentationsRepository repository(*client);
    LogCapture log;
    EXPECT_THROW(test::awaitTask(repository.duplicate(kPresentationId)), BackendError);
    EXPECT_TRUE(log.messages("PresentationsRepo").isEmpty());
}

}  // namespace
