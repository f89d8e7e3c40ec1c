// The sharing views in the program's own QML module, over a signed-in user of the stand-in:
// the share sheet opened through ShareSheet (search, invite, the rows it then shows, a link
// copied to an address the program itself takes back), and the sharing hub in the main
// window's "Shared" section answering an invitation, showing the sharer with the deck, opening
// the deck's page from there and leaving the share on it.
#include "MainWindowFixture.h"
#include "TamveloCore/DeepLinkParser.h"
#include "TamveloData/DeepLinkRouter.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloMac/sharing/MacContactsModel.h"
#include "TamveloMac/sharing/SharePresentationSheetModel.h"
#include "TamveloMac/sharing/ShareSheet.h"
#include "TamveloMac/sharing/SharingHubModel.h"
#include "support/AwaitTask.h"
#include "support/QuickItems.h"
#include "support/RunUntil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

namespace tamvelo::test {
namespace {

PresentationDTO newDeck(BackendClient& client, const QUuid& owner, const QString& name) {
    PresentationDTO::Insert insert;
    insert.userId = owner;
    insert.name = name;
    insert.sourceFormat = SourceFormatDTO::pdf;
    return awaitTask(PresentationsRepository(client).create(insert));
}

class SharingViewsTest : public MainWindowFixture {
protected:
    void TearDown() override {
        shown.reset();
        ShareSheet::useClient(nullptr);
        MainWindowFixture::TearDown();
    }

    // Every item under `item` whose QML type is `type` (its class name starts with it).
    static QList<QQuickItem*> itemsOf(QQuickItem* item, const char* type) {
        QList<QQuickItem*> found;
        if (QByteArray(item->metaObject()->className()).startsWith(type)) found << item;
        for (QQuickItem* child : item->childItems()) found += itemsOf(child, type);
        return found;
    }

    std::unique_ptr<QQuickWindow> shown;
};

TEST_F(SharingViewsTest, TheShareSheetInvitesByAddressAndCopiesLinksTheProgramTakesBack) {
    TestUser guest = makeSignedInUser(QStringLiteral("Gia Guest"));
    const PresentationDTO deck = newDeck(*user.client, user.id(), QStringLiteral("Team deck"));
    ShareSheet::useClient(user.client.get());
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tamvelo\n"
                      "ApplicationWindow { width: 700; height: 700; visible: true\n"
                      "  property var share: ShareSheet\n"
                      "  property var sheet: sheet\n"
                      "  MacSharePresentationSheet { id: sheet } }",
                      QUrl(QStringLiteral("qrc:/tests/ShareSheetHost.qml")));
    shown.reset(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(shown) << component.errorString().toStdString();
    auto* share = shown->property("share").value<ShareSheet*>();
    auto* sheet = shown->property("sheet").value<QObject*>();
    ASSERT_TRUE(share && sheet);

    share->open(QStringLiteral("not an id"), QStringLiteral("Nothing"));
    EXPECT_FALSE(share->isOpen());
    share->open(deck.id.toString(QUuid::WithoutBraces), QStringLiteral("Team deck"));
    ASSERT_TRUE(runUntil([&] { return sheet->property("opened").toBool(); }, 5000));
    auto* model = sheet->property("model").value<SharePresentationSheetModel*>();
    ASSERT_TRUE(model);
    ASSERT_TRUE(runUntil([&] { return !model->isLoadingShares() && !model->isLoadingLinks(); }, 10000));
    EXPECT_TRUE(model->shares().isEmpty());

    // Found by address, invited with the role chosen; the row shows the person as pending.
    model->setSearchEmail(QStringLiteral("  ") + guest.email.toUpper());
    model->search();
    ASSERT_TRUE(runUntil([&] { return model->searchResult().isValid(); }, 10000));
    model->setSelectedRole(QStringLiteral("co_presenter"));
    model->invite();
    ASSERT_TRUE(runUntil([&] { return model->shares().size() == 1 && model->showInviteSuccess(); }, 10000));
    EXPECT_EQ(model->searchEmail(), QString());
    const QVariantMap person = model->shares()[0].toMap();
    EXPECT_EQ(person.value("name"), "Gia Guest");
    EXPECT_EQ(person.value("role"), "co_presenter");
    EXPECT_TRUE(person.value("isPending").toBool());
    ASSERT_TRUE(runUntil([&] {
        for (QQuickItem* row : itemsOf(shown->contentItem(), "MacSharePersonRow"))
            if (row->property("name") == "Gia Guest" && row->property("isPending").toBool()) return true;
        return false;
    }, 5000));

    // A link, copied: the address leads back into the program's own join flow.
    model->createLink();
    ASSERT_TRUE(runUntil([&] { return model->shareLinks().size() == 1 && !model->isCreatingLink(); }, 10000));
    const QString linkId = model->shareLinks()[0].toMap().value("id").toString();
    model->copyLink(linkId);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("https://") + DeepLinkParser::shareLinkHost() + QStringLiteral("/join/")))
        << copied.toStdString();
    EXPECT_TRUE(DeepLinkRouter::isTrustedURL(QUrl(copied)));
    EXPECT_TRUE(DeepLinkParser::parse(copied).has_value());
    const auto links = awaitTask(SharesRepository(*user.client).fetchShareLinks(deck.id));
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(copied.endsWith(links[0].token));
    EXPECT_EQ(model->copiedLinkId(), linkId);

    // Closing drops the showing's state.
    const QPointer<SharePresentationSheetModel> gone(model);
    share->close();
    ASSERT_TRUE(runUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !sheet->property("opened").toBool() && gone.isNull();
    }, 5000));
}

TEST_F(SharingViewsTest, TheHubAnswersAnInvitationAndListsTheSharerUntilTheShareIsLeft) {
    TestUser inviter = makeSignedInUser(QStringLiteral("Ivo Inviter"));
    const PresentationDTO deck = newDeck(*inviter.client, inviter.id(), QStringLiteral("Quarterly"));
    const QUuid shareId = awaitTask(SharesRepository(*inviter.client).createShare(deck.id, user.id(), ShareRole::viewer)).id;
    SharingService service(*user.client, DeviceType::macos);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Sharing", &service);
    awaitTask(service.loadAll(false));
    // Asked after the last load: the hub reads the lists again as it opens.
    TestUser asker = makeSignedInUser(QStringLiteral("Asa Asking"));
    awaitTask(SharesRepository(*asker.client).sendContactRequest(user.id()));
    shown = showMainView();
    view().setSelectedSectionText(QStringLiteral("sharedWithMe"));
    QQuickItem* hubView = nullptr;
    ASSERT_TRUE(runUntil([&] { return (hubView = named("sharedPane")) != nullptr; }, 5000));
    auto* hub = hubView->findChild<SharingHubModel*>();
    ASSERT_TRUE(hub);
    // It opens where answers wait, and counts them on that tab.
    EXPECT_EQ(hubView->property("selectedTab"), "invitations");
    QQuickItem* count = nullptr;
    ASSERT_TRUE(runUntil([&] {
        count = findItem(hubView, QStringLiteral("invitationsCount"));
        return count && count->isVisible() && service.pendingCount() == 2;
    }, 10000));
    EXPECT_EQ(count->childItems().first()->property("text").toString(), QStringLiteral("2"));
    EXPECT_FALSE(service.isLoading());  // quietly

    ASSERT_TRUE(runUntil([&] { return itemsOf(hubView, "MacPendingInvitationRow").size() == 1; }, 5000));
    const QString id = shareId.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(hub->pendingInvitations()[0].toMap().value("inviterName"), "Ivo Inviter");

    // Accepting: busy until the call returns, then the row leaves and Ivo is a contact with the deck.
    auto* contacts = hubView->property("contacts").value<MacContactsModel*>();
    ASSERT_TRUE(contacts);
    hub->acceptInvitation(id);
    hub->acceptInvitation(id);  // a second press while busy does nothing
    EXPECT_EQ(hub->processing(), QStringList{id});
    ASSERT_TRUE(runUntil([&] { return hub->processing().isEmpty(); }, 10000));
    EXPECT_TRUE(service.pendingInvitations().isEmpty());
    ASSERT_TRUE(runUntil([&] { return itemsOf(hubView, "MacPendingInvitationRow").isEmpty(); }, 5000));
    ASSERT_EQ(contacts->groups().size(), 1);
    const QVariantMap group = contacts->groups()[0].toMap();
    EXPECT_EQ(group.value("displayName"), "Ivo Inviter");
    ASSERT_EQ(group.value("presentations").toList().size(), 1);
    const QVariantMap shared = group.value("presentations").toList()[0].toMap();
    EXPECT_EQ(shared.value("title"), "Quarterly");

    // Ivo's detail shows on the contacts tab only: a change of tab lets the selection go.
    hubView->setProperty("selectedTab", QStringLiteral("contacts"));
    EXPECT_TRUE(itemsOf(hubView, "MacContactRow").size() == 1);
    contacts->setSelectedContactId(group.value("personId").toString());
    auto* detail = named("contactDetailPanel");
    ASSERT_TRUE(detail && detail->isVisible());
    hubView->setProperty("selectedTab", QStringLiteral("invitations"));
    EXPECT_TRUE(contacts->selectedContactId().isEmpty());
    EXPECT_FALSE(detail->isVisible());
    hubView->setProperty("selectedTab", QStringLiteral("contacts"));
    contacts->setSelectedContactId(group.value("personId").toString());

    // The deck chosen in Ivo's detail opens its page.
    QMetaObject::invokeMethod(detail, "presentationChosen", Q_ARG(QString, shared.value("id").toString()));
    QObject* page = nullptr;
    ASSERT_TRUE(runUntil([&] { return (page = named<QObject>("sharedWithMeDetail")) != nullptr; }, 5000));
    EXPECT_EQ(page->property("item").toMap().value("shareId"), id);
    EXPECT_EQ(page->property("item").toMap().value("title"), "Quarterly");

    // Leaving on the page tells the hub once the call returned, closes the page, and Ivo (who
    // shared nothing else) is no contact any more; the share is gone in the backend.
    QSignalSpy left(hub, &SharingHubModel::left);
    QObject* confirmation = nullptr;
    for (QObject* child : page->findChildren<QObject*>())
        if (QByteArray(child->metaObject()->className()).startsWith("MacShareConfirmation")) confirmation = child;
    ASSERT_TRUE(confirmation);
    QMetaObject::invokeMethod(confirmation, "accepted");
    ASSERT_TRUE(left.wait(10000));
    EXPECT_EQ(left[0][0].toString(), id);
    ASSERT_TRUE(runUntil([&] { return named<QObject>("sharedWithMeDetail") == nullptr; }, 5000));
    EXPECT_TRUE(service.acceptedShares().isEmpty());
    EXPECT_TRUE(contacts->groups().isEmpty());
    EXPECT_TRUE(awaitTask(SharesRepository(*user.client).fetchSharedWithMe()).isEmpty());
}

}  // namespace
}  // namespace tamvelo::test
