// The presentation and script repositories against the running stand-in, for two users.
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/ScriptsRepository.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONFields.h"

#include "DataTestSupport.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct PresentationRow {
    QUuid id;
    QString name;
    TAMVELO_JSON_FIELDS(PresentationRow, id, name)
};

QUuid createPresentation(BackendClient& client, const QString& name) {
    WriteOptions options;
    options.returning = Returning::Representation;
    FilterBuilder insert =
        client.from("presentations").insertJson(QJsonDocument(QJsonObject{{"name", name}}).toJson(), options);
    insert.single();
    return test::awaitTask(insert.value<PresentationRow>()).id;
}

QString presentationName(BackendClient& client, const QUuid& id) {
    FilterBuilder select = client.from("presentations").select();
    select.eq("id", id).single();
    return test::awaitTask(select.value<PresentationRow>()).name;
}

TEST(LibraryBackendTest, DuplicatesCreatesUpdatesAndLinksTheOwnersRows) {
    test::TestUser owner = test::makeSignedInUser("Owner");
    PresentationsRepository presentations(*owner.client);
    ScriptsRepository scripts(*owner.client);
    const QUuid deck = createPresentation(*owner.client, "Deck");

    const QUuid copy = test::awaitTask(presentations.duplicate(deck));
    EXPECT_NE(copy, deck);
    EXPECT_EQ(presentationName(*owner.client, copy), "Deck (Copy)");
    const QUuid named = test::awaitTask(presentations.duplicate(deck, "Mine"));
    EXPECT_EQ(presentationName(*owner.client, named), "Mine");

    const ScriptDTO created = test::awaitTask(scripts.createScript("Talk", "Good evening everyone", std::nullopt));
    EXPECT_EQ(created.userId, owner.id());
    EXPECT_FALSE(created.presentationId);
    EXPECT_EQ(created.settings, TeleprompterSettingsDTO::defaultSettings());
    EXPECT_EQ(created.wordCount, 3);

    const ScriptDTO updated = test::awaitTask(scripts.updateContent(created.id, ""));
    EXPECT_EQ(updated.content, "");
    EXPECT_EQ(updated.name, "Talk");
    EXPECT_EQ(updated.settings, created.settings);

    const ScriptDTO linked = test::awaitTask(scripts.linkScript(created.id, deck));
    EXPECT_EQ(linked.presentationId, deck);
    EXPECT_FALSE(linked.isPrimaryForPresentation);
    const ScriptDTO primary = test::awaitTask(scripts.linkScript(created.id, deck, true));
    EXPECT_TRUE(primary.isPrimaryForPresentation);

    const ScriptDTO attached = test::awaitTask(scripts.createScript("Notes", "Hi", deck));
    EXPECT_EQ(attached.presentationId, deck);
}

TEST(LibraryBackendTest, ASecondUserCanNeitherCopyNorChangeNorLinkTheFirstUsersRows) {
    test::TestUser owner = test::makeSignedInUser("Owner");
    test::TestUser other = test::makeSignedInUser("Other");
    const QUuid deck = createPresentation(*owner.client, "Deck");
    const ScriptDTO script = test::awaitTask(ScriptsRepository(*owner.client).createScript("Talk", "Words", std::nullopt));

    PresentationsRepository presentations(*other.client);
    ScriptsRepository scripts(*other.client);
    const ScriptDTO own = test::awaitTask(scripts.createScript("Mine", "Words", std::nullopt));
    EXPECT_THROW(test::awaitTask(presentations.duplicate(deck)), BackendError);
    EXPECT_THROW(test::awaitTask(scripts.updateContent(script.id, "Taken")), BackendError);
    EXPECT_THROW(test::awaitTask(scripts.linkScript(script.id, deck)), BackendError);
    EXPECT_THROW(test::awaitTask(scripts.linkScript(own.id, deck)), BackendError);

    ScriptsRepository ownerScripts(*owner.client);
    const ScriptDTO unchanged = test::awaitTask(ownerScripts.updateContent(script.id, "Words"));
    EXPECT_FALSE(unchanged.presentationId);
    EXPECT_EQ(unchanged.userId, owner.id());
}

TEST(LibraryBackendTest, CreateScriptWithNobodySignedInIsRefusedThroughTheConvenienceToo) {
    auto client = test::makeStandInClient();
    ScriptsRepository repository(*client);
    ScriptsRepositoryProtocol& scripts = repository;
    test::ReporterScope reporting;
    for (const bool convenience : {false, true}) {
        try {
            if (convenience) test::awaitTask(scripts.createScript("Talk", "Words", std::nullopt));
            else test::awaitTask(scripts.createScript("Talk", "Words", std::nullopt, TeleprompterSettingsDTO()));
            ADD_FAILURE() << "created a script without a session";
        } catch (const RepositoryError& error) {
            EXPECT_EQ(error.kind(), RepositoryError::Kind::notAuthenticated);
        }
    }
}

}  // namespace
