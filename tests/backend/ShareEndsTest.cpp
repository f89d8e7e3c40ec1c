// What a share gave its person ends with the share (a place in the deck's live audience, a
// signed link to one of its files), and an invitation alone does not show the inviter's address.
#include "GatewayClient.h"
#include "PgConnection.h"
#include "support/BackendStandIn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

class ShareEndsTest : public testing::Test {
protected:
    void SetUp() override {
        owner = client.signInNewUser(QStringLiteral("owner"));
        person = client.signInNewUser(QStringLiteral("person"));
        const HttpResult made = client.as(&owner, "POST", "/rest/v1/presentations", R"({"name": "Deck"})",
                                          {{"Prefer", "return=representation"}});
        ASSERT_EQ(made.status, 201) << made.body.constData();
        deck = made.json().array().at(0)[QStringLiteral("id")].toString();
    }
    // Invites the person; accepted unless `pending`.
    void share(bool pending = false) {
        const HttpResult made = client.as(&owner, "POST", "/rest/v1/presentation_shares",
                                          GatewayClient::body({{"presentation_id", deck}, {"shared_with_user_id", person.userId},
                                                               {"role", "viewer"}, {"invited_by", owner.userId}}),
                                          {{"Prefer", "return=representation"}});
        ASSERT_EQ(made.status, 201) << made.body.constData();
        shareId = made.json().array().at(0)[QStringLiteral("id")].toString();
        if (!pending) accept();
    }
    void accept() const {
        ASSERT_EQ(client.as(&person, "PATCH", "/rest/v1/presentation_shares?id=eq." + shareId.toUtf8(),
                            R"({"accepted_at": "2020-01-01T00:00:00Z"})").status, 204);
    }
    void removeShare() const {
        ASSERT_EQ(client.as(&owner, "DELETE", "/rest/v1/presentation_shares?id=eq." + shareId.toUtf8()).status, 204);
    }
    GatewayClient client;
    SignedInUser owner, person;
    QString deck, shareId;
};

TEST_F(ShareEndsTest, ARemovedPersonLeavesTheLiveAudience) {
    share();
    const HttpResult live = client.as(&owner, "POST", "/rest/v1/presentation_live_sessions",
                                      GatewayClient::body({{"presentation_id", deck}, {"presentation_name", "Deck"}}),
                                      {{"Prefer", "return=representation"}});
    ASSERT_EQ(live.status, 201) << live.body.constData();
    const QByteArray session = live.json().array().at(0)[QStringLiteral("id")].toString().toUtf8();
    const HttpResult joined = client.as(&person, "POST", "/rest/v1/rpc/join_live_session_by_presentation",
                                        GatewayClient::body({{"p_presentation_id", deck}}));
    ASSERT_EQ(joined.status, 200) << joined.body.constData();
    const QByteArray audience = "/rest/v1/session_participants?select=user_id&session_id=eq." + session;
    ASSERT_EQ(client.as(&owner, "GET", audience).json().array().size(), 1);

    removeShare();
    EXPECT_EQ(client.as(&owner, "GET", audience).body, "[]");
    EXPECT_EQ(client.as(&person, "GET", "/rest/v1/presentation_live_sessions?id=eq." + session).body, "[]");
}

TEST_F(ShareEndsTest, ASignedLinkToASharedFileEndsWithTheShare) {
    const QByteArray file = "presentation-assets/" + owner.userId.toUpper().toUtf8() + '/' + deck.toUpper().toUtf8() +
                            "/thumbnails/001.jpg";
    ASSERT_EQ(client.as(&owner, "POST", "/storage/v1/object/" + file, "thumb", {{"Content-Type", "image/jpeg"}}).status, 200);
    share();
    const HttpResult signedUrl = client.as(&person, "POST", "/storage/v1/object/sign/" + file, R"({"expiresIn": 604800})");
    ASSERT_EQ(signedUrl.status, 200) << signedUrl.body.constData();
    const QByteArray link = "/storage/v1" + signedUrl.json()[QStringLiteral("signedURL")].toString().toUtf8();
    ASSERT_EQ(client.send("GET", link, {}, {}, false).body, "thumb");
    const HttpResult ownLink = client.as(&owner, "POST", "/storage/v1/object/sign/" + file, R"({"expiresIn": 60})");
    const QByteArray ownerLink = "/storage/v1" + ownLink.json()[QStringLiteral("signedURL")].toString().toUtf8();

    removeShare();
    EXPECT_NE(client.send("GET", link, {}, {}, false).status, 200);
    EXPECT_EQ(client.send("GET", ownerLink, {}, {}, false).body, "thumb");
}

TEST_F(ShareEndsTest, APendingInviteeSeesTheInvitersNameButNotTheAddress) {
    share(true);
    const auto inviter = [&] {
        const HttpResult listed = client.as(&person, "POST", "/rest/v1/rpc/get_shared_with_me_details", "{}");
        EXPECT_EQ(listed.status, 200) << listed.body.constData();
        return listed.json().array().at(0).toObject();
    };
    EXPECT_EQ(inviter().value(QStringLiteral("inviter_display_name")).toString(), QStringLiteral("owner"));
    EXPECT_TRUE(inviter().value(QStringLiteral("inviter_email")).isNull());
    accept();
    EXPECT_TRUE(inviter().value(QStringLiteral("inviter_email")).toString().startsWith(QStringLiteral("owner-")));
}

// Every other way of knowing the inviter shows the invitee the address; a contact asked for
// but not accepted does not.
TEST_F(ShareEndsTest, APendingInviteeWhoKnowsTheInviterSeesTheAddress) {
    struct Way {
        const char* name;
        QByteArray sql;  // $1 the invitee, $2 the inviter
        bool shows;
    };
    const Way ways[] = {
        {"a contact both accepted",
         "INSERT INTO public.user_contacts (user_id, contact_user_id, status) "
         "VALUES ($1::uuid, $2::uuid, 'accepted'), ($2::uuid, $1::uuid, 'accepted')", true},
        {"a contact asked for only",
         "INSERT INTO public.user_contacts (user_id, contact_user_id, status) "
         "VALUES ($1::uuid, $2::uuid, 'accepted'), ($2::uuid, $1::uuid, 'pending')", false},
        {"found by the address", "INSERT INTO private.found_by_email (user_id, found_user_id) VALUES ($1::uuid, $2::uuid)", true},
        {"a deck of the invitee's shared with the inviter",
         "WITH d AS (INSERT INTO public.presentations (user_id, name) VALUES ($1::uuid, 'Other') RETURNING id) "
         "INSERT INTO public.presentation_shares (presentation_id, shared_with_user_id, role, invited_by, accepted_at) "
         "SELECT d.id, $2::uuid, 'viewer', $1::uuid, now() FROM d", true},
    };
    share(true);
    tamvelo::backend::PgConnection& db = BackendStandIn::shared().database();
    const std::vector<tamvelo::backend::PgParam> people{person.userId.toUtf8(), owner.userId.toUtf8()};
    for (const Way& way : ways) {
        db.exec(way.sql, people);
        const HttpResult listed = client.as(&person, "POST", "/rest/v1/rpc/get_shared_with_me_details", "{}");
        ASSERT_EQ(listed.status, 200) << listed.body.constData();
        const QJsonArray rows = listed.json().array();
        ASSERT_EQ(rows.size(), 1) << way.name;
        const QJsonValue email = rows.at(0)[QStringLiteral("inviter_email")];
        if (way.shows) EXPECT_TRUE(email.toString().startsWith(QStringLiteral("owner-"))) << way.name;
        else EXPECT_TRUE(email.isNull()) << way.name;
        // Each way alone: what it added goes before the next.
        db.exec("DELETE FROM public.user_contacts WHERE user_id IN ($1::uuid, $2::uuid)", people);
        db.exec("DELETE FROM private.found_by_email WHERE user_id = $1::uuid", {people[0]});
        db.exec("DELETE FROM public.presentations WHERE user_id = $1::uuid", {people[0]});
    }
}

}  // namespace
