// The access matrix: a second user reaches none of the first user's library rows or files,
// through any table, procedure or bucket.
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationFoldersRepository.h"
#include "TamveloData/SessionsRepository.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"
#include "TamveloData/UserSettingsRepository.h"

#include "BackendClient/BackendClient.h"

#include "DataTestSupport.h"
#include "LibraryTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

// The first user's library, one row of every kind.
struct OwnedLibrary {
    test::TestUser owner = test::makeSignedInUser("Owner");
    PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Private deck", "secret");
    SlideDTO slide = test::awaitTask(SlidesRepository(*owner.client).createSlide({deck.id, 1, "Secret slide"}));
    PresentationLinkDTO link = test::awaitTask(
        LinksRepository(*owner.client).addLink({deck.id, "https://example.com", "Secret link", std::nullopt, LinkType::source, 0}));
    ScriptDTO script = test::makeScript(*owner.client, "Private script", "secret words", deck.id);
    FolderDTO folder = test::awaitTask(PresentationFoldersRepository(*owner.client).createFolder("Private", std::nullopt, "folder"));
    FolderDTO speechFolder = test::awaitTask(SpeechFoldersRepository(*owner.client).createFolder("Private", std::nullopt, "mic"));
    PresentationSessionDTO session = test::awaitTask(
        SessionsRepository(*owner.client).startSession(deck.id, script.id, SessionType::rehearsal, std::nullopt));
    SessionSlideTimingDTO timing = test::awaitTask(SessionsRepository(*owner.client).recordSlideEnter(session.id, 1));
    QString file = upperUUIDString(owner.id()) + u'/' + upperUUIDString(deck.id) + QStringLiteral("/source.pdf");
    OwnedLibrary() {
        test::awaitTask(owner.client->storage().from("presentation-sources").upload(file, "%PDF secret"));
        test::awaitTask(ScriptsRepository(*owner.client).replaceSections(script.id, {{script.id, 0, std::nullopt, std::nullopt, "secret", std::nullopt, {}}}));
        test::awaitTask(UserSettingsRepository(*owner.client).saveTeleprompterSettings(TeleprompterSettingsDTO::defaultSettings()));
    }
};

// An attempt by the other user; it must throw or find nothing.
struct Attempt {
    const char* name;
    std::function<bool(BackendClient&, const OwnedLibrary&)> reachedSomething;  // false when refused or empty
};

template <typename T>
bool refused(QCoro::Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            test::awaitTask(std::move(task));
            return true;
        } else {
            const T result = test::awaitTask(std::move(task));
            if constexpr (requires { result.isEmpty(); }) return !result.isEmpty();
            else if constexpr (requires { result.has_value(); }) return result.has_value();
            else return true;
        }
    } catch (const BackendError&) {
        return false;
    }
}

QJsonObject renamedRow() { return {{"name", "Taken"}}; }

// Any row of any table: only whether rows come back matters.
struct AnyRow {
    std::optional<QUuid> id;
    TAMVELO_JSON_FIELDS(AnyRow, id)
};

const Attempt kAttempts[] = {
    // First, while the second user has nothing of their own that could be counted.
    {"UserAnalyticsForTheirId", [](BackendClient& c, const OwnedLibrary& o) {
         const QByteArray params = QJsonDocument(QJsonObject{{"p_user_id", upperUUIDString(o.owner.id())}}).toJson();
         const auto rows = test::awaitTask(c.rpcJson("get_user_analytics", params).value<QList<UserAnalytics>>());
         return !rows.isEmpty() && rows.first().totalPresentations != 0; }},
    {"ReadPresentations", [](BackendClient& c, const OwnedLibrary&) { return refused(c.from("presentations").select().value<QList<PresentationDTO>>()); }},
    {"ReadStats", [](BackendClient& c, const OwnedLibrary&) { return refused(c.from("presentations_with_stats").select().value<QList<AnyRow>>()); }},
    {"FetchActive", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationsRepository(c).fetchActive(o.deck.id)); }},
    {"FetchOne", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationsRepository(c).fetchOne(o.deck.id)); }},
    {"Search", [](BackendClient& c, const OwnedLibrary&) { return refused(PresentationsRepository(c).search("Private")); }},
    {"Update", [](BackendClient& c, const OwnedLibrary& o) { PresentationDTO::Update u; u.name = "Taken"; return refused(PresentationsRepository(c).update(o.deck.id, u)); }},
    {"UpdateWithoutSingle", [](BackendClient& c, const OwnedLibrary& o) {
         WriteOptions rows; rows.returning = Returning::Representation;
         FilterBuilder write = c.from("presentations").updateJson(QJsonDocument(renamedRow()).toJson(), rows);
         write.eq("id", o.deck.id);
         return refused(write.value<QList<AnyRow>>()); }},
    {"ToggleStar", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationsRepository(c).toggleStar(o.deck.id)); }},
    {"Touch", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationsRepository(c).touch(o.deck.id)); }},
    {"SoftDelete", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationsRepository(c).softDelete(o.deck.id)); }},
    {"Restore", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationsRepository(c).restore(o.deck.id)); }},
    {"Duplicate", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationsRepository(c).duplicate(o.deck.id)); }},
    {"HardDeleteProcedure", [](BackendClient& c, const OwnedLibrary& o) {
         return refused(c.rpcJson("hard_delete_presentation", QJsonDocument(QJsonObject{{"p_presentation_id", upperUUIDString(o.deck.id)}}).toJson()).execute()); }},
    {"Slides", [](BackendClient& c, const OwnedLibrary& o) { return refused(SlidesRepository(c).fetchSlides(o.deck.id)); }},
    {"AddSlide", [](BackendClient& c, const OwnedLibrary& o) { return refused(SlidesRepository(c).createSlide({o.deck.id, 2})); }},
    {"UpsertSlides", [](BackendClient& c, const OwnedLibrary& o) { return refused(SlidesRepository(c).upsertSlides(o.deck.id, {{o.deck.id, 9}})); }},
    {"Links", [](BackendClient& c, const OwnedLibrary& o) { return refused(LinksRepository(c).fetchLinks(o.deck.id)); }},
    {"AddLink", [](BackendClient& c, const OwnedLibrary& o) { return refused(LinksRepository(c).addLink({o.deck.id, "https://x.test", "x", std::nullopt, LinkType::other, 0})); }},
    {"ChangeLink", [](BackendClient& c, const OwnedLibrary& o) { return refused(LinksRepository(c).updateLink(o.link.id, "Taken", std::nullopt, std::nullopt)); }},
    {"ReorderLinks", [](BackendClient& c, const OwnedLibrary& o) { return refused(LinksRepository(c).reorderLinks(o.deck.id, {o.link.id})); }},
    {"Scripts", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).fetchScript(o.script.id)); }},
    {"SearchScripts", [](BackendClient& c, const OwnedLibrary&) { return refused(ScriptsRepository(c).searchScripts("secret")); }},
    {"LinkOwnScriptToTheirDeck", [](BackendClient& c, const OwnedLibrary& o) {
         const ScriptDTO mine = test::awaitTask(ScriptsRepository(c).createScript("Mine", "w", std::nullopt));
         return refused(ScriptsRepository(c).linkScript(mine.id, o.deck.id, true)); }},
    {"ScriptForTheirDeck", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).createScript("Mine", "w", o.deck.id)); }},
    {"UnlinkScript", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).unlinkScript(o.script.id)); }},
    {"PrimaryScript", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).setPrimaryScript(o.script.id)); }},
    {"StarScript", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).toggleStar(o.script.id)); }},
    {"DuplicateScript", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).duplicate(o.script.id)); }},
    {"HardDeleteScript", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).hardDelete(o.script.id)); }},
    {"Sections", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).fetchSections(o.script.id)); }},
    {"ReplaceSections", [](BackendClient& c, const OwnedLibrary& o) { return refused(ScriptsRepository(c).replaceSections(o.script.id, {})); }},
    {"Folders", [](BackendClient& c, const OwnedLibrary&) { return refused(c.from("presentation_folders").select().value<QList<FolderDTO>>()); }},
    {"FolderInTheirFolder", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationFoldersRepository(c).createFolder("x", o.folder.id, "folder")); }},
    {"RenameFolder", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationFoldersRepository(c).renameFolder(o.folder.id, "Taken", std::nullopt)); }},
    {"DeleteFolder", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationFoldersRepository(c).deleteFolder(o.folder.id, PresentationFolderDeleteMode::deletePresentations)); }},
    {"MoveTheirDeck", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationFoldersRepository(c).movePresentation(o.deck.id, std::nullopt)); }},
    {"MoveIntoTheirFolder", [](BackendClient& c, const OwnedLibrary& o) {
         const PresentationDTO mine = test::makeDeck(c, test::awaitTask(c.auth().session()).user.id, "Mine");
         return refused(PresentationFoldersRepository(c).movePresentation(mine.id, o.folder.id)); }},
    {"MoveTheirFolder", [](BackendClient& c, const OwnedLibrary& o) { return refused(PresentationFoldersRepository(c).moveFolder(o.folder.id, std::nullopt)); }},
    {"SpeechFolders", [](BackendClient& c, const OwnedLibrary&) { return refused(c.from("speech_folders").select().value<QList<FolderDTO>>()); }},
    {"MoveTheirScript", [](BackendClient& c, const OwnedLibrary& o) { return refused(SpeechFoldersRepository(c).moveScript(o.script.id, std::nullopt)); }},
    {"DeleteSpeechFolder", [](BackendClient& c, const OwnedLibrary& o) { return refused(SpeechFoldersRepository(c).deleteFolder(o.speechFolder.id, SpeechFolderDeleteMode::deleteScripts)); }},
    {"Settings", [](BackendClient& c, const OwnedLibrary&) { return refused(c.from("user_teleprompter_settings").select().value<QList<AnyRow>>()); }},
    {"Sessions", [](BackendClient& c, const OwnedLibrary&) { return refused(c.from("presentation_sessions").select().value<QList<AnyRow>>()); }},
    {"EndSession", [](BackendClient& c, const OwnedLibrary& o) { return refused(SessionsRepository(c).endSession(o.session.id, 1)); }},
    {"Timings", [](BackendClient& c, const OwnedLibrary& o) { return refused(SessionsRepository(c).fetchSlideTimings(o.session.id)); }},
    {"EnterSlide", [](BackendClient& c, const OwnedLibrary& o) { return refused(SessionsRepository(c).recordSlideEnter(o.session.id, 2)); }},
    {"SessionForTheirDeck", [](BackendClient& c, const OwnedLibrary& o) { return refused(SessionsRepository(c).startSession(o.deck.id, std::nullopt, SessionType::live, std::nullopt)); }},
    {"PresentationAnalytics", [](BackendClient& c, const OwnedLibrary& o) {
         return test::awaitTask(SessionsRepository(c).fetchPresentationAnalytics(o.deck.id)).totalSessions != 0; }},
    {"DownloadFile", [](BackendClient& c, const OwnedLibrary& o) { return refused(c.storage().from("presentation-sources").download(o.file)); }},
    {"ListFiles", [](BackendClient& c, const OwnedLibrary& o) { return refused(c.storage().from("presentation-sources").list(upperUUIDString(o.owner.id()))); }},
    {"OverwriteFile", [](BackendClient& c, const OwnedLibrary& o) {
         FileOptions upsert; upsert.upsert = true;
         return refused(c.storage().from("presentation-sources").upload(o.file, "taken", upsert)); }},
    {"RemoveFile", [](BackendClient& c, const OwnedLibrary& o) { return refused(c.storage().from("presentation-sources").remove({o.file})); }},
    {"UploadIntoTheirFolder", [](BackendClient& c, const OwnedLibrary& o) {
         return refused(c.storage().from("presentation-assets").upload(upperUUIDString(o.owner.id()) + "/x/slides/1.jpg", "x")); }},
};

TEST(LibraryAccessTest, ASecondUserReachesNothingOfTheFirstUsersLibrary) {
    OwnedLibrary library;
    const PresentationDTO before = *test::awaitTask(PresentationsRepository(*library.owner.client).fetchOne(library.deck.id));
    test::TestUser other = test::makeSignedInUser("Other");
    for (const Attempt& attempt : kAttempts)
        EXPECT_FALSE(attempt.reachedSomething(*other.client, library)) << attempt.name;

    // Nothing of the owner's changed.
    BackendClient& owner = *library.owner.client;
    const auto deck = test::awaitTask(PresentationsRepository(owner).fetchOne(library.deck.id));
    ASSERT_TRUE(deck);
    EXPECT_EQ(*deck, before);
    EXPECT_EQ(deck->lastAccessedAt, before.lastAccessedAt);
    EXPECT_EQ(test::awaitTask(SlidesRepository(owner).fetchSlides(library.deck.id)).size(), 1);
    const auto links = test::awaitTask(LinksRepository(owner).fetchLinks(library.deck.id));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].title, "Secret link");
    const auto script = test::awaitTask(ScriptsRepository(owner).fetchScript(library.script.id));
    ASSERT_TRUE(script);
    EXPECT_EQ(script->presentationId, library.deck.id);
    EXPECT_FALSE(script->isStarred);
    EXPECT_EQ(test::awaitTask(ScriptsRepository(owner).fetchSections(library.script.id)).size(), 1);
    const auto folders = test::awaitTask(PresentationFoldersRepository(owner).fetchFolders());
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0].name, "Private");
    EXPECT_EQ(test::awaitTask(SpeechFoldersRepository(owner).fetchFolders()).size(), 1);
    const auto timings = test::awaitTask(SessionsRepository(owner).fetchSessionWithTimings(library.session.id));
    EXPECT_FALSE(timings.first.endedAt);
    EXPECT_EQ(timings.second.size(), 1);
    EXPECT_EQ(test::awaitTask(owner.storage().from("presentation-sources").download(library.file)), "%PDF secret");
}

}  // namespace
