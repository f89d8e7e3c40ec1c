// The two folder trees and the presentation links against the running stand-in.
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationFoldersRepository.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"

#include "DataTestSupport.h"
#include "LibraryTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

QStringList folderNames(const QList<FolderDTO>& folders) {
    QStringList result;
    for (const FolderDTO& folder : folders) result << folder.name;
    return result;
}

TEST(FoldersBackendTest, BuildsATreeAndRefusesEveryMoveThatWouldMakeACycle) {
    test::TestUser owner = test::makeSignedInUser("Folders");
    PresentationFoldersRepository folders(*owner.client);
    PresentationsRepository presentations(*owner.client);
    LogCapture log;
    EXPECT_TRUE(test::awaitTask(folders.fetchFolders()).isEmpty());
    const FolderDTO top = test::awaitTask(folders.createFolder("Top", std::nullopt, "folder"));
    const FolderDTO middle = test::awaitTask(folders.createFolder("Middle", top.id, "star"));
    const FolderDTO bottom = test::awaitTask(folders.createFolder("Bottom", middle.id, "folder"));
    const FolderDTO beside = test::awaitTask(folders.createFolder("Beside", std::nullopt, "folder"));
    EXPECT_EQ(middle.parentFolderId, top.id);
    EXPECT_EQ(beside.displayOrder, top.displayOrder + 1);
    EXPECT_EQ(folderNames(test::awaitTask(folders.fetchFolders())), (QStringList{"Bottom", "Middle", "Top", "Beside"}));

    const struct {
        QUuid moved;
        QUuid target;
    } cycles[] = {{top.id, top.id}, {top.id, middle.id}, {top.id, bottom.id}, {middle.id, bottom.id}};
    for (const auto& move : cycles) EXPECT_THROW(test::awaitTask(folders.moveFolder(move.moved, move.target)), BackendError);
    test::awaitTask(folders.moveFolder(bottom.id, beside.id));
    test::awaitTask(folders.moveFolder(middle.id, std::nullopt));
    const auto tree = test::awaitTask(folders.fetchFolders());
    for (const FolderDTO& folder : tree) {
        if (folder.id == bottom.id) { EXPECT_EQ(folder.parentFolderId, beside.id); }
        if (folder.id == middle.id) { EXPECT_FALSE(folder.parentFolderId); }
    }

    test::awaitTask(folders.renameFolder(beside.id, "Aside", std::nullopt));
    test::awaitTask(folders.renameFolder(top.id, "Top", "tray"));
    for (const FolderDTO& folder : test::awaitTask(folders.fetchFolders())) {
        if (folder.id == beside.id) { EXPECT_EQ(std::pair(folder.name, folder.icon), std::pair(QString("Aside"), QString("folder"))); }
        if (folder.id == top.id) { EXPECT_EQ(folder.icon, "tray"); }
    }

    // Deleting with its contents trashes every presentation of the subtree; moving to the
    // root keeps them.
    const PresentationDTO inBottom = test::makeDeck(*owner.client, owner.id(), "In bottom");
    const PresentationDTO inTop = test::makeDeck(*owner.client, owner.id(), "In top");
    test::awaitTask(folders.movePresentation(inBottom.id, bottom.id));
    test::awaitTask(folders.movePresentation(inTop.id, top.id));
    EXPECT_EQ(test::awaitTask(presentations.fetchOne(inTop.id))->folderId, top.id);
    test::awaitTask(folders.deleteFolder(beside.id, PresentationFolderDeleteMode::deletePresentations));
    test::awaitTask(folders.deleteFolder(top.id, PresentationFolderDeleteMode::moveToRoot));
    EXPECT_EQ(folderNames(test::awaitTask(folders.fetchFolders())), QStringList{"Middle"});
    EXPECT_TRUE(test::awaitTask(presentations.fetchOne(inBottom.id))->deletedAt);
    const auto kept = test::awaitTask(presentations.fetchOne(inTop.id));
    EXPECT_FALSE(kept->deletedAt);
    EXPECT_FALSE(kept->folderId);
    test::awaitTask(folders.movePresentation(inTop.id, middle.id));
    test::awaitTask(folders.movePresentation(inTop.id, std::nullopt));
    EXPECT_FALSE(test::awaitTask(presentations.fetchOne(inTop.id))->folderId);
}

TEST(FoldersBackendTest, SpeechFoldersAreTheirOwnTreeForScripts) {
    test::TestUser owner = test::makeSignedInUser("Speeches");
    SpeechFoldersRepository speech(*owner.client);
    PresentationFoldersRepository decks(*owner.client);
    ScriptsRepository scripts(*owner.client);
    const FolderDTO talks = test::awaitTask(speech.createFolder("Talks", std::nullopt, "mic"));
    const FolderDTO older = test::awaitTask(speech.createFolder("Older", talks.id, "mic"));
    test::awaitTask(decks.createFolder("Talks", std::nullopt, "folder"));
    EXPECT_EQ(folderNames(test::awaitTask(speech.fetchFolders())), (QStringList{"Older", "Talks"}));
    EXPECT_EQ(folderNames(test::awaitTask(decks.fetchFolders())), QStringList{"Talks"});
    EXPECT_THROW(test::awaitTask(speech.moveFolder(talks.id, older.id)), BackendError);
    // A presentation folder is no speech folder.
    const QUuid deckFolder = test::awaitTask(decks.fetchFolders()).first().id;
    const ScriptDTO script = test::makeScript(*owner.client, "Keynote", "Words");
    EXPECT_THROW(test::awaitTask(speech.moveScript(script.id, deckFolder)), BackendError);

    test::awaitTask(speech.moveScript(script.id, older.id));
    EXPECT_EQ(test::awaitTask(scripts.fetchScript(script.id))->folderId, older.id);
    test::awaitTask(speech.renameFolder(older.id, "Archive", "archivebox"));
    test::awaitTask(speech.deleteFolder(talks.id, SpeechFolderDeleteMode::deleteScripts));
    EXPECT_TRUE(test::awaitTask(speech.fetchFolders()).isEmpty());
    const auto trashed = test::awaitTask(scripts.fetchScript(script.id));
    EXPECT_TRUE(trashed->deletedAt);
    EXPECT_FALSE(trashed->folderId);
}

TEST(LinksBackendTest, AddsOrdersChangesAndDeletesWebLinksOnly) {
    test::TestUser owner = test::makeSignedInUser("Links");
    LinksRepository links(*owner.client);
    const PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Deck");
    EXPECT_TRUE(test::awaitTask(links.fetchLinks(deck.id)).isEmpty());
    const PresentationLinkDTO a =
        test::awaitTask(links.addLink({deck.id, "https://example.com/a", "A", std::nullopt, LinkType::resource, 0}));
    const PresentationLinkDTO b = test::awaitTask(
        links.addLink({deck.id, "http://example.com/b", "B", "About", LinkType::video, 1, "https://example.com/icon.png"}));
    EXPECT_EQ(b.description, "About");
    EXPECT_FALSE(a.faviconUrl);

    test::awaitTask(links.reorderLinks(deck.id, {b.id, a.id}));
    const auto ordered = test::awaitTask(links.fetchLinks(deck.id));
    ASSERT_EQ(ordered.size(), 2);
    EXPECT_EQ(ordered[0].id, b.id);
    EXPECT_EQ(ordered[1].displayOrder, 1);
    test::awaitTask(links.reorderLinks(deck.id, {}));

    const PresentationLinkDTO changed = test::awaitTask(links.updateLink(a.id, std::nullopt, std::nullopt, LinkType::demo));
    EXPECT_EQ(changed.linkType, LinkType::demo);
    EXPECT_EQ(changed.title, "A");
    EXPECT_EQ(test::awaitTask(links.fetchLink(a.id))->linkType, LinkType::demo);

    test::awaitTask(links.deleteLink(a.id));
    EXPECT_FALSE(test::awaitTask(links.fetchLink(a.id)));
    test::awaitTask(links.deleteLink(a.id));  // nothing left to delete: no error

    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.com", "example.com", ""}) {
        try {
            test::awaitTask(links.addLink({deck.id, url, "Bad", std::nullopt, LinkType::other, 0}));
            ADD_FAILURE() << "stored " << url;
        } catch (const RepositoryError& error) {
            EXPECT_EQ(error.kind(), RepositoryError::Kind::invalidData);
        }
        EXPECT_THROW(test::awaitTask(links.updateLink(b.id, std::nullopt, QString(url), std::nullopt)), RepositoryError);
        // The backend refuses such an address from any client as well.
        const QJsonObject row{{"presentation_id", upperUUIDString(deck.id)}, {"url", url}, {"title", "Bad"},
                              {"link_type", "other"}};
        EXPECT_THROW(test::awaitTask(owner.client->from("presentation_links").insertJson(QJsonDocument(row).toJson()).execute()),
                     BackendError);
    }
    EXPECT_EQ(test::awaitTask(links.fetchLinks(deck.id)).size(), 1);
}

}  // namespace
