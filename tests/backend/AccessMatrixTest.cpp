// A second user can read, change or remove none of the first user's rows or files.
#include "GatewayClient.h"
#include "TestSchema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

TEST(AccessMatrixTest, SecondUserReachesNothingOfTheFirst) {
    installTestSchema();
    clearTestItems();
    GatewayClient client;
    const SignedInUser a = client.signIn(QStringLiteral("a@example.com"), QStringLiteral("A"));
    const SignedInUser b = client.signIn(QStringLiteral("b@example.com"), QStringLiteral("B"));
    const QByteArray profile = QStringLiteral(R"({"user_id": "%1", "display_name": "A"})").arg(a.userId).toUtf8();
    ASSERT_EQ(client.as(&a, "POST", "/rest/v1/user_profiles", profile).status, 201);
    ASSERT_EQ(client.as(&a, "POST", "/rest/v1/test_items", R"({"id": 1, "name": "mine"})").status, 201);
    const QByteArray file = "/storage/v1/object/presentation-assets/" + a.userId.toUtf8() + "/p/slides/001.jpg";
    ASSERT_EQ(client.as(&a, "POST", file, "jpeg", {{"Content-Type", "image/jpeg"}}).status, 200);

    const Headers back{{"Prefer", "return=representation"}};
    for (const auto& [table, change] : {std::pair<QByteArray, QByteArray>{"user_profiles", R"({"display_name": "B"})"},
                                        std::pair<QByteArray, QByteArray>{"test_items", R"({"name": "B"})"}}) {
        EXPECT_EQ(client.as(&b, "GET", "/rest/v1/" + table).json().array().size(), 0) << table.data();
        EXPECT_EQ(client.as(&b, "PATCH", "/rest/v1/" + table, change, back).body, "[]");
        EXPECT_EQ(client.as(&b, "DELETE", "/rest/v1/" + table, {}, back).body, "[]");
        EXPECT_EQ(client.as(&a, "GET", "/rest/v1/" + table).json().array().size(), 1) << table.data();
    }
    EXPECT_EQ(client.as(&b, "POST", "/rest/v1/user_profiles", profile).status, 403);
    EXPECT_EQ(client.as(&b, "POST", "/rest/v1/test_items",
                        QStringLiteral(R"({"id": 2, "name": "x", "owner": "%1"})").arg(a.userId).toUtf8()).status, 403);

    EXPECT_EQ(client.as(&b, "GET", file).status, 404);
    EXPECT_EQ(client.as(&b, "POST", file, "evil", {{"x-upsert", "true"}}).status, 403);
    EXPECT_EQ(client.as(&b, "POST", "/storage/v1/object/sign" + file.mid(QByteArray("/storage/v1/object").size()), R"({"expiresIn": 60})").status, 404);
    const QByteArray names = QStringLiteral(R"({"prefixes": ["%1/p/slides/001.jpg"]})").arg(a.userId).toUtf8();
    EXPECT_EQ(client.as(&b, "DELETE", "/storage/v1/object/presentation-assets", names).body, "[]");
    const HttpResult listed = client.as(&b, "POST", "/storage/v1/object/list/presentation-assets",
                                        QStringLiteral(R"({"prefix": "%1/p/slides"})").arg(a.userId).toUtf8());
    EXPECT_EQ(listed.body, "[]");
    EXPECT_EQ(client.as(&a, "GET", file).body, "jpeg");
    EXPECT_EQ(client.as(nullptr, "GET", file).status, 403);
}

}  // namespace
