// The scripts and user settings repositories against the running stand-in.
#include "TamveloData/RepositoryError.h"
#include "TamveloData/ScriptsRepository.h"
#include "TamveloData/UserSettingsRepository.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"
#include "support/BackendStandIn.h"

#include "DataTestSupport.h"
#include "LibraryTestSupport.h"
#include "PgConnection.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

QStringList scriptNames(const QList<ScriptDTO>& rows) {
    QStringList result;
    for (const ScriptDTO& row : rows) result << row.name;
    return result;
}

ScriptSectionDTO::Insert section(const QUuid& scriptId, qint64 order, const QString& content,
                                 QStringList cueWords = {}) {
    ScriptSectionDTO::Insert insert;
    insert.scriptId = scriptId;
    insert.sectionOrder = order;
    insert.content = content;
    insert.cueWords = std::move(cueWords);
    return insert;
}

TEST(ScriptsBackendTest, ListsLinksStarsTrashesCopiesAndSearchesTheOwnersScripts) {
    test::TestUser owner = test::makeSignedInUser("Writer");
    ScriptsRepository scripts(*owner.client);
    const PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Deck");
    const ScriptDTO alone = test::makeScript(*owner.client, "Alone", "One two three four");
    const ScriptDTO linked = test::makeScript(*owner.client, "Linked 100%", "Hello", deck.id);
    const ScriptDTO other = test::makeScript(*owner.client, "Other", "Words", deck.id);
    EXPECT_EQ(alone.wordCount, 4);

    EXPECT_EQ(scriptNames(test::awaitTask(scripts.fetchScripts())), (QStringList{"Other", "Linked 100%", "Alone"}));
    EXPECT_EQ(scriptNames(test::awaitTask(scripts.fetchScriptsPage(1, 1))), QStringList{"Linked 100%"});
    EXPECT_EQ(scriptNames(test::awaitTask(scripts.fetchStandaloneScripts())), QStringList{"Alone"});
    EXPECT_EQ(scriptNames(test::awaitTask(scripts.fetchScriptsForPresentation(deck.id))), (QStringList{"Other", "Linked 100%"}));
    EXPECT_EQ(scriptNames(test::awaitTask(scripts.searchScripts("0%"))), QStringList{"Linked 100%"});
    EXPECT_EQ(scriptNames(test::awaitTask(scripts.searchScripts("one TWO"))), QStringList{"Alone"});
    EXPECT_TRUE(test::awaitTask(scripts.searchScripts("_ne")).isEmpty());

    EXPECT_TRUE(test::awaitTask(scripts.setPrimaryScript(linked.id)).isPrimaryForPresentation);
    EXPECT_TRUE(test::awaitTask(scripts.setPrimaryScript(other.id)).isPrimaryForPresentation);
    EXPECT_FALSE(test::awaitTask(scripts.fetchScript(linked.id))->isPrimaryForPresentation);
    EXPECT_THROW(test::awaitTask(scripts.setPrimaryScript(alone.id)), BackendError);  // not linked
    const ScriptDTO unlinked = test::awaitTask(scripts.unlinkScript(other.id));
    EXPECT_FALSE(unlinked.presentationId);
    EXPECT_FALSE(unlinked.isPrimaryForPresentation);

    EXPECT_TRUE(test::awaitTask(scripts.toggleStar(alone.id)));
    EXPECT_FALSE(test::awaitTask(scripts.toggleStar(alone.id)));
    test::awaitTask(scripts.touch(alone.id));
    test::awaitTask(scripts.softDelete(alone.id));
    EXPECT_FALSE(scriptNames(test::awaitTask(scripts.fetchScripts())).contains("Alone"));
    EXPECT_TRUE(test::awaitTask(scripts.fetchScript(alone.id))->deletedAt);
    test::awaitTask(scripts.restore(alone.id));
    EXPECT_TRUE(scriptNames(test::awaitTask(scripts.fetchScripts())).contains("Alone"));

    const ScriptDTO renamed = test::awaitTask(scripts.rename(alone.id, "Solo"));
    EXPECT_EQ(renamed.content, alone.content);
    TeleprompterSettingsDTO large = TeleprompterSettingsDTO::defaultSettings();
    large.fontSizePt = 72;
    EXPECT_EQ(test::awaitTask(scripts.updateSettings(alone.id, large)).settings, large);

    test::awaitTask(scripts.replaceSections(alone.id, {section(alone.id, 0, "Intro", {"hello"})}));
    const QUuid copyId = test::awaitTask(scripts.duplicate(alone.id));
    const auto copy = test::awaitTask(scripts.fetchScript(copyId));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Solo (Copy)");
    EXPECT_EQ(copy->settings, large);
    EXPECT_EQ(test::awaitTask(scripts.fetchSections(copyId)).size(), 1);

    test::awaitTask(scripts.hardDelete(copyId));
    EXPECT_FALSE(test::awaitTask(scripts.fetchScript(copyId)));
    EXPECT_THROW(test::awaitTask(scripts.hardDelete(copyId)), BackendError);
}

TEST(ScriptsBackendTest, SectionsAreReplacedAllTogetherOrNotAtAll) {
    test::TestUser owner = test::makeSignedInUser("Sections");
    ScriptsRepository scripts(*owner.client);
    const ScriptDTO script = test::makeScript(*owner.client, "Talk", "Words");
    test::awaitTask(scripts.replaceSections(
        script.id, {section(script.id, 2, "Third"), section(script.id, 0, "First", {"a", "b"}), section(script.id, 1, "Second")}));
    auto stored = test::awaitTask(scripts.fetchSections(script.id));
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].content, "First");
    EXPECT_EQ(stored[0].cueWords, (QStringList{"a", "b"}));
    EXPECT_TRUE(stored[1].cueWords.isEmpty());

    // A section for another script spoils the whole list: the old sections stay.
    const ScriptDTO second = test::makeScript(*owner.client, "Second", "More");
    EXPECT_THROW(test::awaitTask(scripts.replaceSections(
                     script.id, {section(script.id, 0, "New"), section(second.id, 1, "Elsewhere")})),
                 BackendError);
    EXPECT_EQ(test::awaitTask(scripts.fetchSections(script.id)), stored);
    EXPECT_EQ(test::awaitTask(scripts.fetchSections(script.id))[2].content, "Third");

    const ScriptSectionDTO added = test::awaitTask(scripts.createSection(section(script.id, 3, "Fourth")));
    EXPECT_EQ(added.scriptId, script.id);
    LogCapture log;
    test::awaitTask(scripts.replaceSections(script.id, {}));
    EXPECT_TRUE(test::awaitTask(scripts.fetchSections(script.id)).isEmpty());
    EXPECT_EQ(log.messages("ScriptsRepo").first(), "Replaced 0 sections for script <private>");
}

TEST(UserSettingsBackendTest, GivesTheDefaultsUntilSavedThenTheOneSavedRow) {
    test::TestUser owner = test::makeSignedInUser("Prompter");
    UserSettingsRepository repository(*owner.client);
    LogCapture log;
    EXPECT_EQ(test::awaitTask(repository.fetchTeleprompterSettings()), TeleprompterSettingsDTO::defaultSettings());
    TeleprompterSettingsDTO settings = TeleprompterSettingsDTO::defaultSettings();
    settings.mirrorHorizontal = true;
    test::awaitTask(repository.saveTeleprompterSettings(settings));
    settings.scrollSpeed = 2.5;
    test::awaitTask(repository.saveTeleprompterSettings(settings));
    EXPECT_EQ(test::awaitTask(repository.fetchTeleprompterSettings()), settings);
    EXPECT_EQ(log.messages("UserSettingsRepo"),
              (QStringList{"Saved user teleprompter settings", "Saved user teleprompter settings"}));
    const auto rows = test::BackendStandIn::shared().database().exec(
        "SELECT count(*) FROM public.user_teleprompter_settings WHERE user_id = $1",
        {owner.id().toString(QUuid::WithoutBraces).toUtf8()});
    EXPECT_EQ(rows.text(0, 0), "1");

}

TEST(UserSettingsBackendTest, SignedOutNeitherReadsNorWrites) {
    auto client = test::makeStandInClient();
    UserSettingsRepository repository(*client);
    test::ReporterScope reporting;
    EXPECT_THROW(test::awaitTask(repository.fetchTeleprompterSettings()), RepositoryError);
    EXPECT_THROW(test::awaitTask(repository.saveTeleprompterSettings(TeleprompterSettingsDTO::defaultSettings())),
                 RepositoryError);
}

}  // namespace
