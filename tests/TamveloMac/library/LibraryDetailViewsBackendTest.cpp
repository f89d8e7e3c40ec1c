// The add-web-presentation sheet and the presentation page at work on the real library view
// model against the running stand-in: what they save, rename and link, and how a failure shows.
#include "LibraryTestSupport.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/Repositories.h"
#include "TamveloMac/library/webdecks/AddPresentationURLSheetModel.h"
#include "TamveloMac/library/lists/LibraryRepositories.h"
#include "TamveloMac/library/deckpage/PresentationDetailPage.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "support/QuickItems.h"
#include "support/RunUntil.h"

#include "PgConnection.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tamvelo;
using test::awaitTask;

namespace {

struct DetailPageLibrary {
    test::TestUser user = test::makeSignedInUser("Detail");
    Repositories bundle{*user.client};
    test::TestCache cache;
    LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    LibraryViewModel vm{repos, cache};

    PresentationDTO makeDeck(const QString& name) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = name;
        insert.sourceFormat = SourceFormatDTO::pdf;
        return awaitTask(repos.presentations->create(insert));
    }
    QList<PresentationDTO> stored() { return awaitTask(repos.presentations->fetchAll()); }
};

TEST(AddPresentationURLSheetBackendTest, SavesTheDeckOnceAndClosesThenCallsItADuplicate) {
    const struct {
        const char* typed;
        const char* title;
        const char* address;
        const char* name;
        SourceFormatDTO format;
    } cases[] = {
        {" example.com/talk ", "   ", "https://example.com/talk", "example.com", SourceFormatDTO::url},
        {"https://docs.google.com/presentation/d/abc", " Kick-off ", "https://docs.google.com/presentation/d/abc",
         "Kick-off", SourceFormatDTO::googleSlides},
    };
    DetailPageLibrary library;
    int count = 0;
    for (const auto& c : cases) {
        AddPresentationURLSheetModel sheet;
        sheet.setViewModelObject(&library.vm);
        QSignalSpy saved(&sheet, &AddPresentationURLSheetModel::saved);
        sheet.setUrlString(QString::fromUtf8(c.typed));
        sheet.setTitle(QString::fromUtf8(c.title));
        sheet.add();
        sheet.add();  // Return pressed twice: one save
        EXPECT_TRUE(sheet.isAdding());
        EXPECT_FALSE(sheet.canAdd());
        ASSERT_TRUE(test::runUntil([&] { return saved.size() == 1; })) << c.typed;
        ++count;
        const PresentationDTO front = library.vm.lists().presentations().first();
        EXPECT_EQ(front.externalUrl, QString::fromUtf8(c.address));
        EXPECT_EQ(front.name, QString::fromUtf8(c.name));
        EXPECT_EQ(front.sourceFormat, c.format);
        EXPECT_EQ(library.stored().size(), count) << c.typed;
        // The same address typed again is already in the library.
        AddPresentationURLSheetModel again;
        again.setViewModelObject(&library.vm);
        again.setUrlString(QString::fromUtf8(c.typed));
        EXPECT_TRUE(again.isAlreadySaved());
        again.add();
        EXPECT_FALSE(again.isAdding());
    }
    EXPECT_EQ(library.stored().size(), 2);
}

TEST(AddPresentationURLSheetBackendTest, AFailedSaveStaysOpenWithTheErrorAndHandsTheErrorBack) {
    DetailPageLibrary library;
    awaitTask(library.user.client->auth().signOut());
    AddPresentationURLSheetModel sheet;
    sheet.setViewModelObject(&library.vm);
    QSignalSpy saved(&sheet, &AddPresentationURLSheetModel::saved);
    sheet.setUrlString(QStringLiteral("example.com/talk"));
    sheet.add();
    ASSERT_TRUE(test::runUntil([&] { return !sheet.isAdding(); }));
    EXPECT_EQ(saved.size(), 0);
    EXPECT_FALSE(sheet.errorMessage().isEmpty());
    EXPECT_FALSE(library.vm.lists().hasError());  // the sheet took it
    EXPECT_TRUE(sheet.canAdd());
    EXPECT_EQ(sheet.urlString(), "example.com/talk");
}

TEST(PresentationDetailPageBackendTest, RenamesInPlaceAndAddsLinks) {
    DetailPageLibrary library;
    const PresentationDTO deck = library.makeDeck("Deck");
    awaitTask(library.vm.lists().loadLibrary());
    PresentationDetailPage page;
    page.setViewModelObject(&library.vm);
    library.vm.lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return page.hasPresentation(); }));
    EXPECT_EQ(page.name(), "Deck");

    // A blank name and Escape change nothing.
    page.beginEditingName();
    EXPECT_EQ(page.editedName(), "Deck");
    page.setEditedName(QStringLiteral("   "));
    page.commitName();
    EXPECT_FALSE(page.isEditingName());
    page.beginEditingName();
    page.setEditedName(QStringLiteral("Dropped"));
    page.cancelEditingName();
    EXPECT_FALSE(page.isEditingName());
    EXPECT_EQ(page.editedName(), "");

    page.beginEditingName();
    page.setEditedName(QStringLiteral("  Quarterly review "));
    page.commitName();
    ASSERT_TRUE(test::runUntil([&] { return page.name() == "Quarterly review"; }));
    EXPECT_EQ(library.stored().first().name, "Quarterly review");
    EXPECT_EQ(library.vm.lists().presentations().first().name, "Quarterly review");

    page.setLinkAddress(QStringLiteral("javascript:alert(1)"));
    EXPECT_FALSE(page.addLink());
    EXPECT_EQ(page.linkError(), "Enter a web address, such as https://example.com.");
    page.setLinkAddress(QStringLiteral("   "));
    page.setLinkTitle(QStringLiteral("Nothing"));
    EXPECT_FALSE(page.addLink());
    page.setLinkAddress(QStringLiteral(" example.com/notes "));
    page.setLinkTitle({});
    EXPECT_TRUE(page.addLink());
    EXPECT_TRUE(page.linkError().isEmpty());
    ASSERT_TRUE(test::runUntil([&] { return library.vm.detail().selectedPresentationLinks().size() == 1; }));
    ASSERT_TRUE(test::runUntil([&] { return !page.isAddingLink(); }));
    EXPECT_EQ(page.linkAddress(), "");  // the typed text, emptied once stored
    const PresentationLinkDTO link = library.vm.detail().selectedPresentationLinks().first();
    EXPECT_EQ(link.url, "https://example.com/notes");
    EXPECT_EQ(link.title, "example.com");
    EXPECT_EQ(awaitTask(library.repos.links->fetchLinks(deck.id)).size(), 1);
}

// A link the backend does not store is not announced as added (the view keeps the typed
// address) and the page says it failed.
TEST(PresentationDetailPageBackendTest, AFailedLinkAddKeepsTheAddressAndSaysSo) {
    DetailPageLibrary library;
    const PresentationDTO deck = library.makeDeck("Deck");
    awaitTask(library.vm.lists().loadLibrary());
    PresentationDetailPage page;
    page.setViewModelObject(&library.vm);
    library.vm.lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return page.hasPresentation(); }));
    // The deck goes from the backend behind the page's back: the link has nothing to join.
    test::BackendStandIn::shared().database().exec("DELETE FROM public.presentations WHERE id = $1::uuid",
                                                   {deck.id.toString(QUuid::WithoutBraces).toUtf8()});
    page.setLinkAddress(QStringLiteral("https://example.com/notes"));
    ASSERT_TRUE(page.addLink());
    ASSERT_TRUE(test::runUntil([&] { return !page.linkError().isEmpty(); }));
    EXPECT_EQ(page.linkError(), "The link couldn't be added. Try again.");
    EXPECT_EQ(page.linkAddress(), "https://example.com/notes");
    EXPECT_FALSE(page.isAddingLink());
    EXPECT_TRUE(library.vm.detail().selectedPresentationLinks().isEmpty());
}

// Each presentation's page starts with an empty link form: what was typed, its message and an
// add in flight stay with the presentation they were for. While an add is in flight the form
// takes no second one (Return pressed twice stores one link).
TEST(PresentationDetailPageBackendTest, EachPresentationStartsWithAnEmptyLinkForm) {
    DetailPageLibrary library;
    const PresentationDTO first = library.makeDeck("First");
    const PresentationDTO second = library.makeDeck("Second");
    const PresentationDTO gone = library.makeDeck("Gone");
    awaitTask(library.vm.lists().loadLibrary());
    PresentationDetailPage page;
    page.setViewModelObject(&library.vm);
    const auto show = [&](const PresentationDTO& deck) {
        library.vm.lists().setSelectedPresentationId(deck.id);
        return test::runUntil([&] { return page.presentationId() == libraryTextOfId(deck.id); });
    };
    const auto formIsEmpty = [&] {
        return page.linkAddress().isEmpty() && page.linkTitle().isEmpty() && page.linkError().isEmpty() &&
               !page.isAddingLink();
    };
    struct Resume {
        ~Resume() { test::BackendStandIn::shared().pauseGateway(false); }
    };

    // What was typed, and the message about it, stay with the first presentation.
    ASSERT_TRUE(show(first));
    page.setLinkAddress(QStringLiteral("javascript:void"));
    page.setLinkTitle(QStringLiteral("Notes"));
    EXPECT_FALSE(page.addLink());
    EXPECT_FALSE(page.linkError().isEmpty());
    ASSERT_TRUE(show(second));
    EXPECT_TRUE(formIsEmpty());
    EXPECT_FALSE(page.addLink());  // nothing typed for this one: nothing to store
    ASSERT_TRUE(show(first));
    EXPECT_TRUE(formIsEmpty());

    // An add in flight: a second one is refused; once stored, the form empties.
    {
        const Resume resume;
        test::BackendStandIn::shared().pauseGateway(true);
        page.setLinkAddress(QStringLiteral("example.com/handout"));
        ASSERT_TRUE(page.addLink());
        EXPECT_TRUE(page.isAddingLink());
        EXPECT_FALSE(page.addLink());
    }
    ASSERT_TRUE(test::runUntil([&] { return !page.isAddingLink(); }));
    EXPECT_TRUE(formIsEmpty());
    EXPECT_EQ(awaitTask(library.repos.links->fetchLinks(first.id)).size(), 1);

    // An add that fails after the page moved on says nothing on the next presentation's page.
    test::BackendStandIn::shared().database().exec("DELETE FROM public.presentations WHERE id = $1::uuid",
                                                   {gone.id.toString(QUuid::WithoutBraces).toUtf8()});
    ASSERT_TRUE(show(gone));
    {
        const Resume resume;
        test::BackendStandIn::shared().pauseGateway(true);
        page.setLinkAddress(QStringLiteral("example.com/late"));
        ASSERT_TRUE(page.addLink());
        ASSERT_TRUE(show(second));
        EXPECT_TRUE(formIsEmpty());
        page.setLinkAddress(QStringLiteral("example.com/late"));
    }
    EXPECT_FALSE(library.vm.lists().hasError());
    ASSERT_TRUE(test::runUntil([&] { return library.vm.lists().hasError(); }));  // the add's failure
    test::settle();
    EXPECT_EQ(page.linkError(), "");
    EXPECT_EQ(page.linkAddress(), "example.com/late");
    EXPECT_FALSE(page.isAddingLink());
    EXPECT_TRUE(awaitTask(library.repos.links->fetchLinks(second.id)).isEmpty());
}

// Another presentation selected while its name is being edited closes the field, so an edit
// never renames the wrong presentation.
TEST(PresentationDetailPageBackendTest, AnotherSelectionClosesTheNameField) {
    DetailPageLibrary library;
    const PresentationDTO first = library.makeDeck("First");
    const PresentationDTO second = library.makeDeck("Second");
    awaitTask(library.vm.lists().loadLibrary());
    PresentationDetailPage page;
    page.setViewModelObject(&library.vm);
    library.vm.lists().setSelectedPresentationId(first.id);
    ASSERT_TRUE(test::runUntil([&] { return page.name() == "First"; }));
    page.beginEditingName();
    page.setEditedName(QStringLiteral("Renamed"));
    library.vm.lists().setSelectedPresentationId(second.id);
    ASSERT_TRUE(test::runUntil([&] { return page.name() == "Second"; }));
    EXPECT_FALSE(page.isEditingName());
    page.commitName();
    QList<QString> names;
    for (const PresentationDTO& p : library.stored()) names << p.name;
    EXPECT_TRUE(names.contains("First"));
    EXPECT_TRUE(names.contains("Second"));
}

}  // namespace
