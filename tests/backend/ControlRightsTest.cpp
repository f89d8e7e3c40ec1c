// Remote control and shared decks under attack: pairing codes that strangers can neither find
// nor end, control that ends with every kind of delete, and a removed person kept out of the
// links made before the removal.
#include "GatewayClient.h"
#include "RealtimeTestClient.h"
#include "SourceClient.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include "PgConnection.h"
#include "PresentationControlFunctions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

class ControlRightsTest : public testing::Test {
public:
    HttpResult function(const SignedInUser& user, const char* name, const QJsonObject& body) const {
        return client.as(&user, "POST", QByteArray("/functions/v1/") + name, GatewayClient::body(body));
    }
    HttpResult rpc(const SignedInUser& user, const char* name, const QJsonObject& body) const {
        return client.as(&user, "POST", QByteArray("/rest/v1/rpc/") + name, GatewayClient::body(body));
    }
    QString errorCode(const HttpResult& answer) const {
        return answer.json()[QStringLiteral("error")][QStringLiteral("code")].toString();
    }
    HttpResult pair(const SignedInUser& device, const QString& code) const {
        return function(device, "presentation-control-pair",
                        {{"pairingCode", code}, {"deviceType", "web"}, {"displayName", "Glasses"}});
    }
    QString createDeck(const SignedInUser& owner) const {
        const HttpResult made = client.as(&owner, "POST", "/rest/v1/presentations", R"({"name": "Deck"})",
                                          {{"Prefer", "return=representation"}});
        EXPECT_EQ(made.status, 201) << made.body.constData();
        return made.json().array().at(0)[QStringLiteral("id")].toString();
    }
    // An accepted share of `deck` with `person` in `role`.
    QString share(const SignedInUser& owner, const QString& deck, const SignedInUser& person,
                  const QString& role = QStringLiteral("co_presenter")) const {
        const HttpResult made = client.as(&owner, "POST", "/rest/v1/presentation_shares",
                                          GatewayClient::body({{"presentation_id", deck}, {"shared_with_user_id", person.userId},
                                                {"role", role}, {"invited_by", owner.userId}}),
                                          {{"Prefer", "return=representation"}});
        EXPECT_EQ(made.status, 201) << made.body.constData();
        const QString id = made.json().array().at(0)[QStringLiteral("id")].toString();
        EXPECT_EQ(client.as(&person, "PATCH", "/rest/v1/presentation_shares?id=eq." + id.toUtf8(),
                            R"({"accepted_at": "2020-01-01T00:00:00Z"})").status, 204);
        return id;
    }
    QJsonObject startControl(const SignedInUser& host, const QString& deck = {}) const {
        QJsonObject body{{"engine", "present_viewer"}};
        if (!deck.isEmpty()) body.insert(QStringLiteral("presentationId"), deck);
        const HttpResult started = function(host, "presentation-control-start", body);
        EXPECT_EQ(started.status, 200) << started.body.constData();
        return started.json().object();
    }
    // Joins `person`'s device to the session's channel; false when the hub refuses it.
    bool joinChannel(RealtimeTestClient& device, const QJsonObject& session, const SignedInUser& person) const {
        const QJsonObject config{{"broadcast", QJsonObject{{"self", false}, {"ack", false}}},
                                 {"presence", QJsonObject{{"key", QString()}}}, {"private", true}};
        const QJsonObject reply = device.join(topic(session), config, person.accessToken);
        return reply.value(QStringLiteral("status")).toString() == QStringLiteral("ok");
    }
    static QString topic(const QJsonObject& session) {
        return QStringLiteral("realtime:") + session.value(QStringLiteral("channelTopic")).toString();
    }
    GatewayClient client;
};

// A code of the same two leading digits as `code` and not `code`, one per `n`.
QString nearMiss(const QString& code, int n) {
    QString wrong = code.left(2) + QStringLiteral("%1").arg(n, 4, 10, QChar(u'0'));
    return wrong == code ? code.left(2) + QStringLiteral("9999") : wrong;
}

// Wrong codes spend one budget of everyone together, shared out by client address and by
// account: throwaway accounts from one address stop at that address's share while a person
// elsewhere still pairs; guesses sent at once never pass the total; once it is spent nobody,
// however old their account, pairs with another's code, yet everybody with their own; the
// window's end frees it. No wrong code ends the code it aimed at.
TEST_F(ControlRightsTest, WrongCodesSpendOneBudgetSharedByAddressAndAccount) {
    tamvelo::backend::PgConnection& db = BackendStandIn::shared().database();
    db.exec("DELETE FROM private.presentation_control_pair_failures");
    const tamvelo::backend::PairingLimits limits;
    const SignedInUser host = client.signInNewUser(QStringLiteral("host"));
    const QJsonObject session = startControl(host);
    const QString code = session.value(QStringLiteral("pairingCode")).toString();
    const auto pairFrom = [&](const SourceClient& source, const SignedInUser& device, const QString& typed) {
        return errorCode(source.as(&device, "POST", "/functions/v1/presentation-control-pair",
                                   GatewayClient::body({{"pairingCode", typed}, {"deviceType", "web"}})));
    };

    // One address, as many throwaway accounts as it likes: its share and no more.
    const SourceClient crowd(SourceClient::loopback(2));
    QStringList answers;
    int guess = 0;
    for (int account = 0; account <= limits.maxFailuresPerAddress / limits.maxFailuresPerAccount; ++account) {
        const SignedInUser guesser = client.signInNewUser(QStringLiteral("guesser"));
        for (int attempt = 0; attempt < limits.maxFailuresPerAccount; ++attempt) answers << pairFrom(crowd, guesser, nearMiss(code, guess++));
    }
    EXPECT_EQ(answers.count(QStringLiteral("invalid_pairing_code")), limits.maxFailuresPerAddress);
    EXPECT_EQ(answers.count(QStringLiteral("too_many_attempts")), answers.size() - limits.maxFailuresPerAddress);
    const SignedInUser late = client.signInNewUser(QStringLiteral("late"));
    EXPECT_EQ(pairFrom(crowd, late, code), QStringLiteral("too_many_attempts"));  // a hit would tell

    // Someone at another address pairs at once.
    const SourceClient elsewhere(SourceClient::loopback(3));
    const SignedInUser newcomer = client.signInNewUser(QStringLiteral("newcomer"));
    EXPECT_EQ(pairFrom(elsewhere, newcomer, code), QString());
    EXPECT_EQ(rpc(host, "is_presentation_control_pairing_used", {{"p_pairing_id", session.value("sessionId")}}).body, "true");

    // Many addresses at once: the rest of the total is spent exactly, never passed.
    const QJsonObject second = startControl(host);
    const QString secondCode = second.value(QStringLiteral("pairingCode")).toString();
    const int left = limits.maxFailures - limits.maxFailuresPerAddress;
    const int addresses = left / limits.maxFailuresPerAddress + 2;
    std::vector<SignedInUser> guessers;
    for (int i = 0; i < addresses * 2; ++i) guessers.push_back(client.signInNewUser(QStringLiteral("swarm")));
    std::vector<std::unique_ptr<QTcpSocket>> inFlight;
    for (int i = 0; i < addresses * 2; ++i) {
        const SourceClient source(SourceClient::loopback(10 + i / 2));
        for (int attempt = 0; attempt < limits.maxFailuresPerAccount; ++attempt)
            inFlight.push_back(source.start(&guessers[size_t(i)], "POST", "/functions/v1/presentation-control-pair",
                                            GatewayClient::body({{"pairingCode", nearMiss(secondCode, guess++)}})));
    }
    answers.clear();
    for (const auto& socket : inFlight) answers << errorCode(SourceClient::finish(*socket));
    EXPECT_EQ(answers.count(QStringLiteral("invalid_pairing_code")), left);
    EXPECT_EQ(answers.count(QStringLiteral("too_many_attempts")), answers.size() - left);

    // Spent: an old account at a fresh address is no exception; its own session still pairs.
    const SignedInUser veteran = client.signInNewUser(QStringLiteral("veteran"));
    db.exec("UPDATE auth.users SET created_at = now() - interval '2 days' WHERE id = $1::uuid", {veteran.userId.toUtf8()});
    const SourceClient fresh(SourceClient::loopback(200));
    EXPECT_EQ(pairFrom(fresh, veteran, secondCode), QStringLiteral("too_many_attempts"));
    const QJsonObject own = startControl(veteran);
    EXPECT_EQ(pairFrom(fresh, veteran, own.value(QStringLiteral("pairingCode")).toString()), QString());

    db.exec("UPDATE private.presentation_control_pair_failures SET failed_at = failed_at - interval '16 minutes'");
    EXPECT_EQ(pairFrom(crowd, late, secondCode), QString());
}

// How a deck's right to control can end. A deck in the trash or gone for good ends the session.
struct Ending {
    const char* name;
    std::function<void(ControlRightsTest&, const SignedInUser& owner, const QString& deck, const QString& share)> end;
    bool endsGrant = true;
    bool endsSession = false;
};

// A co-presenter holding control, on the session's channel, loses the grant and the channel
// at once whichever way the deck or the share goes. When the session ends with the deck, its
// host sees it: off the channel, and every grant (the pairing code's included) revoked.
TEST_F(ControlRightsTest, ControlEndsWithEveryKindOfDelete) {
    const Ending endings[] = {
        {"share removed", [](ControlRightsTest& t, const SignedInUser& owner, const QString&, const QString& share) {
             EXPECT_EQ(t.client.as(&owner, "DELETE", "/rest/v1/presentation_shares?id=eq." + share.toUtf8()).status, 204);
         }},
        {"deck deleted", [](ControlRightsTest& t, const SignedInUser& owner, const QString& deck, const QString&) {
             EXPECT_EQ(t.rpc(owner, "hard_delete_presentation", {{"p_presentation_id", deck}}).status, 204);
         },
         true, true},
        {"deck moved to the trash", [](ControlRightsTest& t, const SignedInUser& owner, const QString& deck, const QString&) {
             EXPECT_EQ(t.rpc(owner, "soft_delete_presentation", {{"p_presentation_id", deck}}).status, 204);
         },
         true, true},
        {"trash emptied", [](ControlRightsTest& t, const SignedInUser& owner, const QString& deck, const QString&) {
             tamvelo::backend::PgConnection& db = BackendStandIn::shared().database();
             db.exec("UPDATE public.presentations SET deleted_at = now() WHERE id = $1::uuid", {deck.toUtf8()});
             EXPECT_EQ(t.client.as(&owner, "DELETE", "/rest/v1/presentations?id=eq." + deck.toUtf8()).status, 204);
         },
         true, true},
        {"owner's account deleted", [](ControlRightsTest& t, const SignedInUser& owner, const QString&, const QString&) {
             EXPECT_EQ(t.function(owner, "delete-account", {}).status, 200);
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const SignedInUser owner = client.signInNewUser(QStringLiteral("owner"));
        const SignedInUser presenter = client.signInNewUser(QStringLiteral("presenter"));
        const QString deck = createDeck(owner);
        const QString shareId = share(owner, deck, presenter);
        const QJsonObject session = startControl(owner, deck);
        const QJsonObject sessionId{{"p_control_session_id", session.value("controlSessionId")}};
        const HttpResult joined = rpc(presenter, "join_control_session", sessionId);
        ASSERT_EQ(joined.status, 200) << joined.body.constData();
        const QString grant = joined.json()[QStringLiteral("control_grant_id")].toString();
        ASSERT_EQ(rpc(presenter, "request_control", {{"p_control_grant_id", grant}}).status, 200);
        ASSERT_EQ(rpc(owner, "approve_control_request",
                      {{"p_control_session_id", session.value("controlSessionId")}, {"p_control_grant_id", grant}})
                      .status, 200);
        RealtimeTestClient device;
        ASSERT_TRUE(joinChannel(device, session, presenter));
        RealtimeTestClient hostDevice;
        ASSERT_TRUE(joinChannel(hostDevice, session, owner));

        ending.end(*this, owner, deck, shareId);

        EXPECT_FALSE(device.waitForEvent(topic(session), QStringLiteral("phx_close")).isEmpty());
        const HttpResult status = rpc(presenter, "get_control_grant_status", {{"p_control_grant_id", grant}});
        if (ending.endsGrant) {
            EXPECT_TRUE(status.status != 200 || !status.json()[QStringLiteral("is_active")].toBool()) << status.body.constData();
            const HttpResult request = rpc(presenter, "request_control", {{"p_control_grant_id", grant}});
            EXPECT_EQ(request.json()[QStringLiteral("code")].toString(), QStringLiteral("P0002")) << request.body.constData();
        }
        RealtimeTestClient again;
        EXPECT_FALSE(joinChannel(again, session, presenter));
        if (ending.endsSession) {
            EXPECT_FALSE(hostDevice.waitForEvent(topic(session), QStringLiteral("phx_close")).isEmpty());
            const HttpResult grants = rpc(owner, "list_presentation_control_grants", sessionId);
            ASSERT_EQ(grants.status, 200) << grants.body.constData();
            for (const QJsonValue& g : grants.json().array())
                EXPECT_FALSE(g[QStringLiteral("revoked_at")].isNull()) << g[QStringLiteral("principal_type")].toString().toStdString();
        }
    }
}

// A paired device may not call itself by the host's name (in any letter case); the host's own
// device may, and the refused code still pairs under another name.
TEST_F(ControlRightsTest, APairedDeviceCannotTakeTheHostsName) {
    BackendStandIn::shared().database().exec("DELETE FROM private.presentation_control_pair_failures");
    const SignedInUser host = client.signIn(uniqueEmail(QStringLiteral("dana")), QStringLiteral("Dana Host"));
    const SignedInUser guest = client.signInNewUser(QStringLiteral("guest"));
    const auto pairAs = [&](const SignedInUser& device, const QString& code, const QString& name) {
        return function(device, "presentation-control-pair", {{"pairingCode", code}, {"deviceType", "web"}, {"displayName", name}});
    };
    const QString code = startControl(host).value(QStringLiteral("pairingCode")).toString();
    const HttpResult refused = pairAs(guest, code, QStringLiteral(" dana host "));
    EXPECT_EQ(refused.status, 409) << refused.body.constData();
    EXPECT_EQ(errorCode(refused), QStringLiteral("display_name_taken"));
    EXPECT_EQ(pairAs(guest, code, QStringLiteral("Glasses")).status, 200);
    const QString own = startControl(host).value(QStringLiteral("pairingCode")).toString();
    EXPECT_EQ(pairAs(host, own, QStringLiteral("Dana Host")).status, 200);
}

// After "Remove access" the person cannot come back through a link made before; everyone else
// still joins through it, and a link made afterwards or a new invitation lets the person in.
TEST_F(ControlRightsTest, RemovedPersonCannotRejoinThroughAnEarlierLink) {
    const SignedInUser owner = client.signInNewUser(QStringLiteral("owner"));
    const SignedInUser removed = client.signInNewUser(QStringLiteral("removed"));
    const SignedInUser newcomer = client.signInNewUser(QStringLiteral("newcomer"));
    const QString deck = createDeck(owner);
    const auto makeLink = [&] {
        const HttpResult made = client.as(&owner, "POST", "/rest/v1/presentation_share_links",
                                          GatewayClient::body({{"presentation_id", deck}, {"role", "viewer"}, {"created_by", owner.userId}}),
                                          {{"Prefer", "return=representation"}});
        EXPECT_EQ(made.status, 201) << made.body.constData();
        return made.json().array().at(0)[QStringLiteral("token")].toString();
    };
    const auto join = [&](const SignedInUser& who, const QString& token) {
        return rpc(who, "join_presentation_via_share_link", {{"p_token", token}});
    };
    const QString link = makeLink();
    const HttpResult first = join(removed, link);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    const QByteArray shareId = first.json()[QStringLiteral("share_id")].toString().toUtf8();
    ASSERT_EQ(client.as(&owner, "DELETE", "/rest/v1/presentation_shares?id=eq." + shareId).status, 204);

    const HttpResult refused = join(removed, link);
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(refused.json()[QStringLiteral("message")].toString().contains(QStringLiteral("removed your access")));
    EXPECT_EQ(client.as(&removed, "GET", "/rest/v1/presentations?id=eq." + deck.toUtf8()).body, "[]");
    EXPECT_EQ(join(newcomer, link).status, 200);

    EXPECT_EQ(join(removed, makeLink()).status, 200);
    // A person who leaves on their own may come back through the same link.
    const HttpResult left = join(removed, link);
    ASSERT_EQ(left.status, 200);
    ASSERT_EQ(client.as(&removed, "DELETE", "/rest/v1/presentation_shares?id=eq." +
                                                left.json()[QStringLiteral("share_id")].toString().toUtf8()).status, 204);
    EXPECT_EQ(join(removed, link).status, 200);
}

// The owner's removal followed by a new invitation: the invitation is the owner's later word.
TEST_F(ControlRightsTest, AnInvitationAfterARemovalLetsThePersonUseTheLinkAgain) {
    const SignedInUser owner = client.signInNewUser(QStringLiteral("owner"));
    const SignedInUser person = client.signInNewUser(QStringLiteral("person"));
    const QString deck = createDeck(owner);
    const HttpResult link = client.as(&owner, "POST", "/rest/v1/presentation_share_links",
                                      GatewayClient::body({{"presentation_id", deck}, {"role", "viewer"}, {"created_by", owner.userId}}),
                                      {{"Prefer", "return=representation"}});
    const QString token = link.json().array().at(0)[QStringLiteral("token")].toString();
    const QString shareId = share(owner, deck, person, QStringLiteral("viewer"));
    ASSERT_EQ(client.as(&owner, "DELETE", "/rest/v1/presentation_shares?id=eq." + shareId.toUtf8()).status, 204);
    EXPECT_EQ(rpc(person, "join_presentation_via_share_link", {{"p_token", token}}).status, 403);
    const HttpResult invited = client.as(&owner, "POST", "/rest/v1/presentation_shares",
                                         GatewayClient::body({{"presentation_id", deck}, {"shared_with_user_id", person.userId},
                                               {"role", "viewer"}, {"invited_by", owner.userId}}));
    ASSERT_EQ(invited.status, 201);
    EXPECT_EQ(rpc(person, "join_presentation_via_share_link", {{"p_token", token}}).status, 200);
}

}  // namespace
