// Who may pair, and what a controller shows the presenter: the picker's people and initials,
// its choices written through to the peripheral service's stored settings (a new service over
// the same settings reads them back), the picker's view, and the presenter-content card's
// choices, status and disabled speech choice.
#include "../TamveloData/LiveSessionTestSupport.h"
#include "Platform/LoopbackRadio.h"
#include "PresentingWidgetsFixture.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloMac/remote/PairingAccessPickerModel.h"
#include "TamveloMac/remote/PresenterContentPickerModel.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"
#include "support/RunUntil.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

using Person = PairingAccessPickerModel::Person;

TEST(PairingAccessRulesTest, PeopleKeepTheFirstEntryAndInitialsTakeTwoWords) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    auto contact = [](QUuid user, std::optional<QString> name, std::optional<QString> email) {
        UserContactDTO c;
        c.id = QUuid::createUuid();
        c.contactUserId = user;
        c.displayName = std::move(name);
        c.email = std::move(email);
        return c;
    };
    const QList<Person> people = PairingAccessPickerModel::pairablePeople(
        {contact(a, QStringLiteral("First"), QStringLiteral("f@x.org")), contact(b, {}, {}),
         contact(a, QStringLiteral("Second"), {})});
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0], (Person{a, QStringLiteral("First"), QStringLiteral("f@x.org")}));
    EXPECT_EQ(people[1], (Person{b, std::nullopt, std::nullopt}));

    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QStringLiteral("?")},
        {QStringLiteral("alpha beta gamma"), QStringLiteral("ab")},
        {QStringLiteral("delta"), QStringLiteral("d")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("  Ada   Lovelace "), QStringLiteral("AL")},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(PairingAccessPickerModel::initials(name), initials) << name.value_or(QStringLiteral("<none>")).toStdString();
}

class PairingAccessPickerTest : public PresentingWidgetsFixture {
protected:
    std::unique_ptr<BluetoothPeripheralService> makeService() {
        return std::make_unique<BluetoothPeripheralService>([this] { return radio.makePeripheralManager(); }, clock, m_defaults);
    }
    LoopbackRadio radio;
    std::unique_ptr<BluetoothPeripheralService> mac =
        std::make_unique<BluetoothPeripheralService>([this] { return radio.makePeripheralManager(); }, clock, m_defaults);
};

TEST_F(PairingAccessPickerTest, ChoicesAreStoredAndTheViewFollowsThem) {
    // The user's contacts: two people, one a contact twice over.
    TestUser me = makeSignedInUser(QStringLiteral("Me"));
    TestUser friendUser = makeSignedInUser(QStringLiteral("Fay Friend"));
    awaitTask(SharesRepository(*me.client).sendContactRequest(friendUser.id()));
    SharesRepository theirs(*friendUser.client);
    for (const ContactRequestDTO& request : awaitTask(theirs.fetchPendingContactRequests())) awaitTask(theirs.acceptContactRequest(request.id));
    SharingService sharing(*me.client, DeviceType::macos);
    awaitTask(sharing.loadAll(false));

    PairingAccessPickerModel picker;
    picker.setBluetooth(mac.get());
    picker.setSharing(&sharing);
    EXPECT_EQ(picker.accessLevel(), QStringLiteral("onlyMe"));
    ASSERT_EQ(picker.people().size(), 1);
    const QVariantMap person = picker.people().value(0).toMap();
    EXPECT_EQ(person.value("name").toString(), QStringLiteral("Fay Friend"));
    EXPECT_EQ(person.value("initials").toString(), QStringLiteral("FF"));
    EXPECT_FALSE(person.value("allowed").toBool());

    QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("remote/PairingAccessPicker.qml")));
    std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"model", QVariant::fromValue(&picker)}})));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    auto shown = [&](const char* name) {
        auto* item = view->findChild<QQuickItem*>(QString::fromLatin1(name));
        return item && item->isVisible();
    };
    EXPECT_FALSE(shown("managePeopleButton"));

    // Specific people, one of them switched on; a stranger's id stays counted once stored.
    picker.chooseLevel(QStringLiteral("specificUsers"));
    EXPECT_TRUE(shown("managePeopleButton"));
    EXPECT_FALSE(shown("allowedCountBadge"));
    picker.setAllowed(friendUser.id().toString(QUuid::WithoutBraces), true);
    picker.setAllowed(QUuid::createUuid().toString(QUuid::WithoutBraces), true);
    EXPECT_EQ(picker.allowedCount(), 2);
    EXPECT_TRUE(shown("allowedCountBadge"));
    EXPECT_TRUE(picker.people().value(0).toMap().value("allowed").toBool());

    // A new service over the same settings reads both back; another level keeps the people.
    {
        const auto again = makeService();
        EXPECT_EQ(again->pairingAccessLevel(), PairingAccessLevel::specificUsers);
        EXPECT_TRUE(again->allowedSpecificUserIds().contains(friendUser.id()));
        EXPECT_EQ(again->allowedSpecificUserIds().size(), 2);
    }
    picker.chooseLevel(QStringLiteral("myFriends"));
    EXPECT_FALSE(shown("managePeopleButton"));
    picker.setAllowed(friendUser.id().toString(QUuid::WithoutBraces), false);
    EXPECT_EQ(makeService()->pairingAccessLevel(), PairingAccessLevel::myFriends);
    EXPECT_EQ(makeService()->allowedSpecificUserIds().size(), 1);
    picker.chooseLevel(QStringLiteral("nobody"));  // not a level: nothing changes
    EXPECT_EQ(picker.accessLevel(), QStringLiteral("myFriends"));
}

TEST_F(PairingAccessPickerTest, PresenterContentChoicesRaiseTheRevisionAndTheSpeechNeedsADeck) {
    PresenterContentCoordinator content(*control, [](QUuid) -> QCoro::Task<std::optional<PresenterContentCoordinator::LinkedSpeech>> {
        co_return std::nullopt;
    });
    PresenterContentPickerModel card(content);
    EXPECT_EQ(card.selectedSource(), QStringLiteral("deck"));
    EXPECT_EQ(card.headerSymbol(), QStringLiteral("note.text"));
    EXPECT_EQ(card.statusText(), L10n::localized(QStringLiteral("remoteControl.presenterContent.showingDeckNotes")));
    // Nothing is open, so no linked speech: the speech choice is off while not chosen.
    EXPECT_TRUE(card.speechDisabled());

    const qint64 before = content.revision();
    card.choose(QStringLiteral("deck"));  // the same source again still counts
    EXPECT_EQ(content.revision(), before + 1);
    card.choose(QStringLiteral("speech"));
    EXPECT_EQ(content.selectedSource(), PresenterContentSource::speech);
    EXPECT_EQ(card.headerSymbol(), QStringLiteral("text.bubble"));
    EXPECT_EQ(card.statusText(), L10n::localized(QStringLiteral("remoteControl.presenterContent.linkedSpeechUnavailable")));
    EXPECT_FALSE(card.speechDisabled());  // a chosen speech stays selectable

    QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("remote/PresenterContentCard.qml")));
    std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"model", QVariant::fromValue(&card)}})));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    auto* speech = view->findChild<QQuickItem*>(QStringLiteral("linkedSpeechChoice"));
    ASSERT_TRUE(speech);
    EXPECT_TRUE(speech->isEnabled());
    QMetaObject::invokeMethod(view->findChild<QQuickItem*>(QStringLiteral("deckNotesChoice")), "clicked");
    EXPECT_EQ(content.selectedSource(), PresenterContentSource::deck);
    EXPECT_FALSE(speech->isEnabled());
}

TEST_F(PairingAccessPickerTest, TheCardDrawnOverAnOpenDeckStartsTheSpeechLoadWithoutRedrawingItself) {
    int loads = 0;
    PresenterContentCoordinator content(*control, [&loads](QUuid) -> QCoro::Task<std::optional<PresenterContentCoordinator::LinkedSpeech>> {
        ++loads;
        co_return std::nullopt;
    });
    PresenterContentPickerModel card(content);
    loadDeck(2);  // the open deck names the presentation whose speech the card asks about

    QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("remote/PresenterContentCard.qml")));
    std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"model", QVariant::fromValue(&card)}})));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    ASSERT_TRUE(runUntil([&] { return loads == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(content.linkedSpeechPresentationId(), control->livePresentationInfo().presentationId);
    EXPECT_FALSE(view->findChild<QQuickItem*>(QStringLiteral("linkedSpeechChoice"))->isEnabled());  // no speech linked
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace tamvelo::test
