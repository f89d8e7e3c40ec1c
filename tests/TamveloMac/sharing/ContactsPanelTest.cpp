// Contacts from the user's side, against the running stand-in: the rows' names and counts,
// finding a user by e-mail address and asking them (with every outcome of the search), answering
// a request, the contact link a code carries, and adding a contact from such a link.
#include "../TamveloData/LiveSessionTestSupport.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/DeepLinkRouter.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloMac/kit/QRCodeImageProvider.h"
#include "TamveloMac/sharing/MacAddContactLinkModel.h"
#include "TamveloMac/sharing/MacAddContactSheetModel.h"
#include "TamveloMac/sharing/MacContactsModel.h"

#include "PresentingWidgetsFixture.h"
#include "support/QuickItems.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

TEST(ContactRowsTest, NamesEmailLinesSymbolsAndCounts) {
    SharedWithMeItemDTO nameless;
    nameless.shareId = QUuid::createUuid();
    nameless.presentationName = QString();
    nameless.slideCount = 0;
    struct Case {
        const char* label;
        PersonShareGroup group;
        QString name, emailLine, symbol;
        bool hasCount;
    };
    const QString unknown = L10n::localized(QStringLiteral("common.unknown"));
    const Case cases[] = {
        {"name and e-mail", {QUuid::createUuid(), QStringLiteral("Ann"), {}, QStringLiteral("ann@x.org"), {nameless}},
         QStringLiteral("Ann"), QStringLiteral("ann@x.org"), QStringLiteral("person.fill"), true},
        {"e-mail only, shown once", {QUuid::createUuid(), {}, {}, QStringLiteral("bo@x.org"), {}},
         QStringLiteral("bo@x.org"), QString(), QStringLiteral("person.fill"), false},
        {"neither", {QUuid::createUuid(), {}, {}, {}, {}}, unknown, QString(), QStringLiteral("person.fill"), false},
        {"shares without a known inviter",
         {PersonShareGroup::unknownPersonId(), QStringLiteral("Shared via link"), {}, {}, {nameless}},
         QStringLiteral("Shared via link"), QString(), QStringLiteral("link"), true},
    };
    for (const Case& c : cases) {
        const QVariantMap row = MacContactsModel::groupRow(c.group);
        EXPECT_EQ(row.value("name").toString(), c.name) << c.label;
        EXPECT_EQ(row.value("emailLine").toString(), c.emailLine) << c.label;
        EXPECT_EQ(row.value("placeholderSymbol").toString(), c.symbol) << c.label;
        EXPECT_EQ(!row.value("countText").toString().isEmpty(), c.hasCount) << c.label;
        EXPECT_FALSE(row.value("badgeText").toString().isEmpty()) << c.label;  // the detail's badge, also for 0
    }
    // A nameless presentation is "untitled"; no slide count for 0.
    const QVariantMap item = MacContactsModel::groupRow(cases[0].group).value("presentations").toList().value(0).toMap();
    EXPECT_EQ(item.value("title").toString(), L10n::localized(QStringLiteral("common.untitled")));
    EXPECT_TRUE(item.value("slideCountText").toString().isEmpty());

    ContactRequestDTO request;
    request.id = QUuid::createUuid();
    EXPECT_EQ(MacContactsModel::requestRow(request, false).value("name").toString(), QString());  // no "unknown" here
}

TEST(ContactLinkTest, CarriesTheIdInUpperCaseAndIsFiftySevenCharactersLong) {
    for (const char* id : {"0f8fad5b-d9cb-469f-a165-70867728950e", "7C9E6679-7425-40DE-944B-E07FC1F90AE7",
                           "00000000-0000-0000-0000-000000000000"}) {
        const QString link = MacAddContactSheetModel::contactLinkFor(QUuid::fromString(QString::fromLatin1(id)));
        EXPECT_EQ(link.size(), 57) << id;
        EXPECT_EQ(link, QStringLiteral("tamvelo://contact?id=") + QString::fromLatin1(id).toUpper());
        // The link is one the router takes as an add-contact action for that id.
        QUrl url(link);
        EXPECT_EQ(url.scheme(), QStringLiteral("tamvelo"));
        EXPECT_EQ(url.host(), QStringLiteral("contact"));
    }
}

struct SharingUser {
    explicit SharingUser(const QString& name) : user(makeSignedInUser(name)) { load(); }
    void load() { awaitTask(sharing.loadAll(false)); }
    TestUser user;
    SharingService sharing{*user.client, DeviceType::macos};
};

TEST(ContactsBackendTest, SearchOutcomesSendingAndAnsweringARequest) {
    SharingUser ann(QStringLiteral("Ann Asker"));
    SharingUser bo(QStringLiteral("Bo Answerer"));
    MacAddContactSheetModel sheet;
    sheet.setSharing(&ann.sharing);
    QSignalSpy closed(&sheet, &MacAddContactSheetModel::dismissRequested);

    auto searchFor = [&](const QString& email) {
        sheet.setEmail(email);
        sheet.search();
        EXPECT_TRUE(waitUntil([&] { return !sheet.isSearching(); }));
        return sheet.outcome();
    };
    // Spaces only: nothing runs.
    sheet.setEmail(QStringLiteral("  \n "));
    EXPECT_FALSE(sheet.canSearch());
    sheet.search();
    EXPECT_FALSE(sheet.isSearching());
    EXPECT_EQ(sheet.outcome(), QStringLiteral("idle"));

    EXPECT_EQ(searchFor(QStringLiteral("nobody-") + QUuid::createUuid().toString(QUuid::Id128) + "@example.com"),
              QStringLiteral("notFound"));
    // Surrounding spaces and capitals: found all the same.
    EXPECT_EQ(searchFor(QStringLiteral("  ") + bo.user.email.toUpper() + QStringLiteral(" ")), QStringLiteral("found"));
    EXPECT_EQ(sheet.resultName(), QStringLiteral("Bo Answerer"));
    sheet.sendRequest();
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 1; }));
    EXPECT_FALSE(sheet.isAdding());
    EXPECT_EQ(searchFor(bo.user.email), QStringLiteral("requestPending"));  // asked already

    // Bo sees the request and accepts it; the row is busy until the answer returns.
    bo.load();
    MacContactsModel contacts;
    contacts.setSharing(&bo.sharing);
    ASSERT_EQ(contacts.requests().size(), 1);
    const QVariantMap request = contacts.requests().value(0).toMap();
    EXPECT_EQ(request.value("name").toString(), QStringLiteral("Ann Asker"));
    contacts.acceptRequest(request.value("id").toString());
    contacts.acceptRequest(request.value("id").toString());  // a second press runs nothing more
    EXPECT_TRUE(contacts.requests().value(0).toMap().value("isProcessing").toBool());
    ASSERT_TRUE(waitUntil([&] { return contacts.requests().isEmpty(); }));
    bool annListed = false;
    for (const QVariant& group : contacts.groups())
        annListed = annListed || group.toMap().value("personId").toString() == ann.user.id().toString(QUuid::WithoutBraces);
    EXPECT_TRUE(annListed);
    EXPECT_FALSE(bo.sharing.hasError());

    // Selecting shows that person; a person not listed shows nobody.
    contacts.setSelectedContactId(ann.user.id().toString(QUuid::WithoutBraces));
    EXPECT_EQ(contacts.selectedGroup().value("displayName").toString(), QStringLiteral("Ann Asker"));
    contacts.setSelectedContactId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_TRUE(contacts.selectedGroup().isEmpty());

    ann.load();
    EXPECT_EQ(searchFor(bo.user.email), QStringLiteral("alreadyContact"));
}

TEST(ContactsBackendTest, TheSheetKnowsTheUsersOwnContactLink) {
    SharingUser ann(QStringLiteral("Ann Own"));
    MacAddContactSheetModel sheet;
    sheet.setSharing(&ann.sharing);
    EXPECT_TRUE(sheet.contactLink().isEmpty());
    sheet.appear();
    ASSERT_TRUE(waitUntil([&] { return !sheet.contactLink().isEmpty(); }));
    EXPECT_EQ(sheet.contactLink(), MacAddContactSheetModel::contactLinkFor(ann.user.id()));
}

TEST(AddContactLinkBackendTest, ALinkIsLookedUpConfirmedAndSent) {
    SharingUser cy(QStringLiteral("Cy Scanner"));
    SharingUser di(QStringLiteral("Di Shown"));
    DeepLinkRouter router(*cy.user.client);
    MacAddContactLinkModel flow;
    flow.setRouter(&router);
    flow.setSharing(&cy.sharing);
    EXPECT_FALSE(flow.shown());

    ASSERT_TRUE(router.handle(QUrl(MacAddContactSheetModel::contactLinkFor(di.user.id()))));
    EXPECT_TRUE(flow.shown());
    ASSERT_TRUE(waitUntil([&] { return flow.found(); }));
    EXPECT_EQ(flow.name(), QStringLiteral("Di Shown"));
    EXPECT_TRUE(flow.status().isEmpty());
    ASSERT_TRUE(flow.canSend());
    flow.send();
    EXPECT_FALSE(flow.canSend());
    ASSERT_TRUE(waitUntil([&] { return !flow.shown() && !flow.isAdding(); }));
    const auto pending = awaitTask(SharesRepository(*di.user.client).fetchPendingContactRequests());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].requesterUserId, cy.user.id());

    // The same link again: the request is pending, so nothing more is offered.
    ASSERT_TRUE(router.handle(QUrl(MacAddContactSheetModel::contactLinkFor(di.user.id()))));
    ASSERT_TRUE(waitUntil([&] { return flow.found(); }));
    EXPECT_EQ(flow.status(), QStringLiteral("requestPending"));
    EXPECT_FALSE(flow.canSend());
    flow.cancel();
    EXPECT_FALSE(flow.shown());

    // A link of nobody: the router's "not found" shows and nothing can be sent.
    ASSERT_TRUE(router.handle(QUrl(MacAddContactSheetModel::contactLinkFor(QUuid::createUuid()))));
    ASSERT_TRUE(waitUntil([&] { return !flow.errorText().isEmpty(); }));
    EXPECT_EQ(flow.errorText(), L10n::localized(QStringLiteral("share.userNotFound")));
    EXPECT_FALSE(flow.found());
    flow.cancel();
}

class ContactsPanelViewTest : public PresentingWidgetsFixture {
protected:
    void SetUp() override {
        PresentingWidgetsFixture::SetUp();
        engine.addImageProvider(QStringLiteral("qrcode"), new QRCodeImageProvider);  // the user's own code
    }
};

TEST_F(ContactsPanelViewTest, ListsPeopleShowsTheChosenOneAndOpensTheAddContactSheet) {
    SharingUser ann(QStringLiteral("Ann Viewer"));
    SharingUser bo(QStringLiteral("Bo Listed"));
    awaitTask(SharesRepository(*bo.user.client).sendContactRequest(ann.user.id()));
    ann.load();

    QQuickWindow window;
    window.resize(900, 600);
    QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("sharing/MacContactsPanel.qml")));
    std::unique_ptr<QQuickItem> panel(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"sharing", QVariant::fromValue(&ann.sharing)}})));
    ASSERT_TRUE(panel) << component.errorString().toStdString();
    panel->setParentItem(window.contentItem());
    panel->setSize(QSizeF(900, 600));
    window.show();
    auto shown = [&](const char* name) {
        auto* item = test::findItem(panel.get(), QString::fromLatin1(name));
        return item && item->isVisible();
    };
    auto* model = panel->property("model").value<MacContactsModel*>();
    ASSERT_TRUE(model);
    ASSERT_EQ(model->requests().size(), 1);
    // Nobody known yet: the empty state; Bo's request waits with its answers.
    EXPECT_TRUE(shown("noContactsState"));
    EXPECT_FALSE(shown("contactsList"));
    ASSERT_TRUE(shown("acceptContactRequest"));
    QMetaObject::invokeMethod(test::findItem(panel.get(), QStringLiteral("acceptContactRequest")), "pressed");
    ASSERT_TRUE(waitUntil([&] { return shown("contactsList") && !shown("acceptContactRequest"); }));

    EXPECT_FALSE(shown("contactDetailPanel"));
    model->setSelectedContactId(bo.user.id().toString(QUuid::WithoutBraces));
    EXPECT_TRUE(shown("contactDetailPanel"));
    auto* name = test::findItem(panel.get(), QStringLiteral("contactDetailName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Bo Listed"));

    QMetaObject::invokeMethod(panel.get(), "openAddContact");
    auto* sheet = panel->findChild<QObject*>(QStringLiteral("addContactSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->property("visible").toBool());
    panel.reset();
}

// A request sent from the add-contact sheet shows at once as pending, until it is answered.
TEST_F(ContactsPanelViewTest, ARequestTheUserSentShowsAsPending) {
    SharingUser ann(QStringLiteral("Ann Sender"));
    SharingUser cy(QStringLiteral("Cy Asked"));
    QQuickWindow window;
    window.resize(900, 600);
    QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("sharing/MacContactsPanel.qml")));
    std::unique_ptr<QQuickItem> panel(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"sharing", QVariant::fromValue(&ann.sharing)}})));
    ASSERT_TRUE(panel) << component.errorString().toStdString();
    panel->setParentItem(window.contentItem());
    panel->setSize(QSizeF(900, 600));
    window.show();
    auto* section = test::findItem(panel.get(), QStringLiteral("sentContactRequests"));
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->isVisible());  // nothing sent yet

    MacAddContactSheetModel sheet;
    sheet.setSharing(&ann.sharing);
    sheet.setEmail(cy.user.email);
    sheet.search();
    ASSERT_TRUE(waitUntil([&] { return sheet.outcome() == QStringLiteral("found"); }));
    sheet.sendRequest();
    ASSERT_TRUE(waitUntil([&] { return section->isVisible(); }));
    auto* name = test::findItem(section, QStringLiteral("sentContactRequestName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Cy Asked"));
    const QStringList texts = test::visibleTexts(section);
    EXPECT_TRUE(texts.contains(L10n::localized(QStringLiteral("settings.sharing.pendingRequests"))));
    EXPECT_TRUE(texts.contains(L10n::localized(QStringLiteral("share.pending")))) << texts.join(" | ").toStdString();

    // Once Cy accepts, the request is no longer pending: Cy is a contact.
    cy.load();
    ASSERT_EQ(cy.sharing.pendingContactRequests().size(), 1);
    awaitTask(cy.sharing.acceptContactRequest(cy.sharing.pendingContactRequests().front().id));
    ann.load();
    EXPECT_TRUE(waitUntil([&] { return !section->isVisible(); }));
    panel.reset();
}

}  // namespace
}  // namespace tamvelo::test
