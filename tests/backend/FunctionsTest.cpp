// Edge functions: account deletion removes the caller's account, rows and files, and nothing else.
#include "support/BackendStandIn.h"
#include "GatewayClient.h"
#include "PgConnection.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

TEST(FunctionsTest, DeleteAccountRemovesOnlyTheCallersData) {
    GatewayClient client;
    const SignedInUser gone = client.signIn(QStringLiteral("leaving@example.com"), QStringLiteral("L"));
    const SignedInUser stays = client.signIn(QStringLiteral("staying@example.com"), QStringLiteral("S"));
    for (const SignedInUser* user : {&gone, &stays}) {
        ASSERT_EQ(client.as(user, "POST", "/rest/v1/user_profiles",
                            QStringLiteral(R"({"user_id": "%1"})").arg(user->userId).toUtf8()).status, 201);
        ASSERT_EQ(client.as(user, "POST", "/storage/v1/object/profile-avatars/" + user->userId.toUtf8() + "/a.jpg", "x", {{"Content-Type", "image/jpeg"}}).status, 200);
        ASSERT_EQ(client.as(user, "POST", "/rest/v1/rpc/ble_account_secret").status, 200);
    }
    const HttpResult deleted = client.as(&gone, "POST", "/functions/v1/delete-account", "{}");
    ASSERT_EQ(deleted.status, 200) << deleted.body.toStdString();
    auto& db = BackendStandIn::shared().database();
    const auto count = [&](const char* sql, const QString& id) { return db.exec(sql, {id.toUtf8()}).text(0, 0).toInt(); };
    for (const auto& [user, expected] : {std::pair{&gone, 0}, std::pair{&stays, 1}}) {
        EXPECT_EQ(count("SELECT count(*) FROM auth.users WHERE id = $1", user->userId), expected);
        EXPECT_EQ(count("SELECT count(*) FROM public.user_profiles WHERE user_id = $1", user->userId), expected);
        EXPECT_EQ(count("SELECT count(*) FROM private.ble_account_secrets WHERE user_id = $1", user->userId), expected);
        EXPECT_EQ(count("SELECT count(*) FROM storage.objects WHERE split_part(name, '/', 1) = $1", user->userId), expected);
    }
    EXPECT_EQ(client.as(&gone, "GET", "/auth/v1/user").status, 401);
}

TEST(FunctionsTest, ErrorsUseTheEnvelope) {
    GatewayClient client;
    const HttpResult anonymous = client.as(nullptr, "POST", "/functions/v1/delete-account", "{}");
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.json()[QStringLiteral("error")][QStringLiteral("code")].toString(), QStringLiteral("not_authenticated"));
    const SignedInUser user = client.signIn(QStringLiteral("fn@example.com"), QStringLiteral("F"));
    const HttpResult unknown = client.as(&user, "POST", "/functions/v1/no-such-function", "{}");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.json()[QStringLiteral("error")][QStringLiteral("code")].toString(), QStringLiteral("function_not_found"));
}

}  // namespace
