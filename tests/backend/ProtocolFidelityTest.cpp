// Requests as the hosted service's own client libraries send them, and the small rules of the
// tables, storage and tokens: each answers as those libraries expect.
#include "support/BackendStandIn.h"
#include "GatewayClient.h"
#include "JwtSigner.h"
#include "PgConnection.h"
#include "TestSchema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

class ProtocolFidelityTest : public testing::Test {
protected:
    void SetUp() override {
        installTestSchema();
        clearTestItems();
        user = client.signIn(QStringLiteral("protocol-") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                                 QStringLiteral("@example.com"),
                             QStringLiteral("Protocol"));
        ASSERT_EQ(client.as(&user, "POST", "/rest/v1/test_items",
                            R"([{"id": 1, "name": "a b"}, {"id": 2, "name": "a+b"}, {"id": 3, "name": "c"}])").status,
                  201);
    }
    QList<int> ids(const QByteArray& query) {
        QList<int> out;
        for (const QJsonValue& row : client.as(&user, "GET", "/rest/v1/test_items?order=id&" + query).json().array())
            out << row[QStringLiteral("id")].toInt();
        return out;
    }
    QByteArray object(const QByteArray& rest) const {
        return "/storage/v1/object/presentation-sources/" + user.userId.toUtf8() + '/' + rest;
    }
    GatewayClient client;
    SignedInUser user;
};

TEST_F(ProtocolFidelityTest, APlusInTheQueryIsASpace) {
    EXPECT_EQ(ids("name=eq.a+b"), QList<int>{1});
    EXPECT_EQ(ids("name=eq.a%2Bb"), QList<int>{2});
    EXPECT_EQ(ids("name=neq.a+b"), (QList<int>{2, 3}));
    EXPECT_EQ(ids("name=in.(a+b,c)"), (QList<int>{1, 3}));
    EXPECT_EQ(ids("name=not.in.(a+b)"), (QList<int>{2, 3}));
    ASSERT_EQ(client.as(&user, "DELETE", "/rest/v1/test_items?name=eq.a+b").status, 204);
    EXPECT_EQ(ids("select=id"), (QList<int>{2, 3}));
}

TEST_F(ProtocolFidelityTest, WritesTakeQuotedColumnsAndCountExactly) {
    const HttpResult inserted = client.as(&user, "POST", "/rest/v1/test_items?columns=%22id%22,%22name%22",
                                          R"([{"id": 7, "name": "seven", "tag": "ignored"}])",
                                          {{"Prefer", "return=representation,count=exact"}});
    ASSERT_EQ(inserted.status, 201) << inserted.body.toStdString();
    EXPECT_TRUE(inserted.json().array().at(0)[QStringLiteral("tag")].isNull());
    EXPECT_EQ(inserted.headers.value("content-range"), "0-0/1");
    const HttpResult updated = client.as(&user, "PATCH", "/rest/v1/test_items?id=lt.4", R"({"score": 1})",
                                         {{"Prefer", "count=exact"}});
    EXPECT_EQ(updated.headers.value("content-range"), "0-2/3");
}

TEST_F(ProtocolFidelityTest, UserMistakesAnswer400) {
    struct Case {
        const char* name;
        QByteArray method, path, body;
        Headers headers;
    };
    const std::vector<Case> cases{
        {"OnConflictWithoutUniqueIndex", "POST", "/rest/v1/test_items?on_conflict=name", R"({"id": 9, "name": "x"})",
         {{"Prefer", "resolution=merge-duplicates"}}},
        {"HugeRange", "GET", "/rest/v1/test_items", {}, {{"Range", "0-99999999999999999999"}}},
        {"HugeLimit", "GET", "/rest/v1/test_items?limit=99999999999999999999", {}, {}},
        {"UnknownOperator", "GET", "/rest/v1/test_items?name=fts.x", {}, {}},
    };
    for (const Case& c : cases) {
        const int status = client.as(&user, c.method, c.path, c.body, c.headers).status;
        EXPECT_GE(status, 400) << c.name;
        EXPECT_LT(status, 500) << c.name;
    }
    const HttpResult script = client.as(&user, "POST", "/rest/v1/scripts",
                                        R"({"name": "s", "settings": {}, "word_count": 5})");
    EXPECT_EQ(script.status, 400) << script.body.toStdString();
    EXPECT_EQ(client.as(&user, "POST", "/rest/v1/rpc/set_updated_at", "{}").status, 404);
}

TEST_F(ProtocolFidelityTest, AScriptPointsOnlyAtItsOwnersPresentation) {
    const SignedInUser other = client.signIn(QStringLiteral("victim-") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                                                 QStringLiteral("@example.com"),
                                             QStringLiteral("Victim"));
    const HttpResult theirs = client.as(&other, "POST", "/rest/v1/presentations", R"({"name": "Theirs"})",
                                        {{"Prefer", "return=representation"}});
    const QString theirId = theirs.json().array().at(0)[QStringLiteral("id")].toString();
    const HttpResult mine = client.as(&user, "POST", "/rest/v1/scripts", R"({"name": "Mine", "settings": {}})",
                                      {{"Prefer", "return=representation"}});
    const QByteArray myScript = mine.json().array().at(0)[QStringLiteral("id")].toString().toUtf8();
    const QByteArray pointAtTheirs = QJsonDocument(QJsonObject{{QStringLiteral("presentation_id"), theirId}}).toJson();
    EXPECT_GE(client.as(&user, "PATCH", "/rest/v1/scripts?id=eq." + myScript, pointAtTheirs).status, 400);
    EXPECT_GE(client.as(&user, "POST", "/rest/v1/scripts",
                        QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("x")},
                                                  {QStringLiteral("settings"), QJsonObject()},
                                                  {QStringLiteral("presentation_id"), theirId}}).toJson()).status,
              400);
}

TEST_F(ProtocolFidelityTest, AFormUploadStoresTheFileNotTheEnvelope) {
    const QByteArray envelope =
        "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n120\r\n"
        "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"deck.pdf\"\r\nContent-Type: application/pdf\r\n\r\n"
        "%PDF-1.7 bytes\r\n--XyZ--\r\n";
    ASSERT_EQ(client.as(&user, "POST", object("form.pdf"), envelope, {{"Content-Type", "multipart/form-data; boundary=XyZ"}}).status, 200);
    const HttpResult read = client.as(&user, "GET", object("form.pdf"));
    EXPECT_EQ(read.body, "%PDF-1.7 bytes");
    EXPECT_EQ(read.headers.value("content-type"), "application/pdf");
    EXPECT_EQ(read.headers.value("cache-control"), "max-age=120");
}

TEST_F(ProtocolFidelityTest, ObjectsAreServedInert) {
    const QByteArray page = "<html><script>alert(document.cookie)</script></html>";
    ASSERT_EQ(client.as(&user, "POST", object("page.html"), page, {{"Content-Type", "text/html"}}).status, 200);
    const HttpResult served = client.as(&user, "GET", object("page.html"));
    EXPECT_EQ(served.headers.value("x-content-type-options"), "nosniff");
    EXPECT_TRUE(served.headers.value("content-disposition").startsWith("attachment")) << served.headers.value("content-disposition").constData();
    EXPECT_TRUE(served.headers.value("content-security-policy").contains("sandbox"));
    const QByteArray avatar = "/storage/v1/object/profile-avatars/" + user.userId.toUtf8() + "/a";
    for (const QByteArray& type : {QByteArray("text/html"), QByteArray("image/svg+xml"), QByteArray("application/xhtml+xml")})
        EXPECT_EQ(client.as(&user, "POST", avatar + ".x", page, {{"Content-Type", type}}).status, 415) << type.constData();
    ASSERT_EQ(client.as(&user, "POST", avatar + ".jpg", "jpeg", {{"Content-Type", "image/jpeg"}}).status, 200);
    const HttpResult image = client.send("GET", "/storage/v1/object/public/profile-avatars/" + user.userId.toUtf8() + "/a.jpg", {}, {}, false);
    EXPECT_EQ(image.headers.value("x-content-type-options"), "nosniff");
    EXPECT_FALSE(image.headers.contains("content-disposition"));
}

TEST_F(ProtocolFidelityTest, SignedLinksNameTheVersionAndEscapeOnce) {
    const QByteArray name = "my deck%.pdf";
    const QByteArray path = object(QUrl::toPercentEncoding(QString::fromUtf8(name)));
    ASSERT_EQ(client.as(&user, "POST", path, "first", {{"Content-Type", "application/pdf"}}).status, 200);
    const QByteArray rest = path.mid(QByteArray("/storage/v1/object/").size());
    EXPECT_EQ(client.as(&user, "POST", "/storage/v1/object/sign/" + rest, R"({"expiresIn": 315360000})").status, 400);
    const HttpResult signedUrl = client.as(&user, "POST", "/storage/v1/object/sign/" + rest, R"({"expiresIn": 60})");
    ASSERT_EQ(signedUrl.status, 200);
    const QString relative = signedUrl.json()[QStringLiteral("signedURL")].toString();
    EXPECT_TRUE(relative.contains(QString::fromUtf8(name))) << relative.toStdString();
    // As a browser library builds it: the whole address escaped once.
    const QByteArray link = "/storage/v1" + QUrl::toPercentEncoding(relative, ";,/?:@&=+$-_.!~*'()#");
    EXPECT_EQ(client.send("GET", link, {}, {}, false).body, "first");
    ASSERT_EQ(client.as(&user, "POST", path, "second", {{"Content-Type", "application/pdf"}, {"x-upsert", "true"}}).status, 200);
    EXPECT_EQ(client.send("GET", link, {}, {}, false).status, 400);
}

TEST_F(ProtocolFidelityTest, AuthAnswersInItsOwnShape) {
    const HttpResult nulls = client.as(&user, "PUT", "/auth/v1/user", R"({"data": {"x": 1}, "code_challenge": null})");
    EXPECT_EQ(nulls.status, 200) << nulls.body.toStdString();
    const HttpResult badToken = client.send("GET", "/auth/v1/user", {}, {{"Authorization", "Bearer not-a-token"}});
    EXPECT_EQ(badToken.status, 403);
    EXPECT_EQ(badToken.json()[QStringLiteral("error_code")].toString(), QStringLiteral("bad_jwt"));
}

TEST_F(ProtocolFidelityTest, ATokenHasOneSpelling) {
    const QByteArray token = user.accessToken;
    const QByteArray signature = token.mid(token.lastIndexOf('.') + 1);
    // A 32-byte signature leaves two unused bits in its last character: flipping them gives
    // another spelling of the same bytes.
    QByteArray other = token;
    const char last = signature.back();
    const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    other.back() = alphabet[(alphabet.indexOf(last) & ~3) | ((alphabet.indexOf(last) + 1) & 3)];
    ASSERT_EQ(QByteArray::fromBase64(other.mid(other.lastIndexOf('.') + 1), QByteArray::Base64UrlEncoding),
              QByteArray::fromBase64(signature, QByteArray::Base64UrlEncoding));
    EXPECT_EQ(client.send("GET", "/rest/v1/test_items", {}, {{"Authorization", "Bearer " + token}}).status, 200);
    EXPECT_EQ(client.send("GET", "/rest/v1/test_items", {}, {{"Authorization", "Bearer " + other}}).status, 401);
    EXPECT_EQ(client.send("GET", "/rest/v1/test_items", {}, {{"Authorization", "Bearer " + token + "="}}).status, 401);
}

}  // namespace
