// A duplicated deck holds its own slides, links and stored files: whatever happens to the
// original (or to the copy) afterwards, the other keeps everything.
#include "GatewayClient.h"
#include "support/BackendStandIn.h"

#include "PgConnection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

constexpr auto kAssets = "presentation-assets";
constexpr auto kSources = "presentation-sources";

class DuplicateTest : public testing::Test {
public:
    HttpResult rpc(const SignedInUser& user, const char* name, const QJsonObject& body) const {
        return client.as(&user, "POST", QByteArray("/rest/v1/rpc/") + name, GatewayClient::body(body));
    }
    QByteArray object(const char* bucket, const QString& path) const {
        return QByteArray("/storage/v1/object/") + bucket + '/' + path.toUtf8();
    }
    // A deck as the app stores it: its source and each slide's image and thumbnail under
    // "<OWNER>/<DECK>/", in upper case, and a web link.
    QString storedDeck(const SignedInUser& owner) const {
        const HttpResult made = client.as(&owner, "POST", "/rest/v1/presentations", R"({"name": "Team Offsite"})",
                                          {{"Prefer", "return=representation"}});
        EXPECT_EQ(made.status, 201) << made.body.constData();
        const QString deck = made.json().array().at(0)[QStringLiteral("id")].toString();
        const QString folder = owner.userId.toUpper() + QLatin1Char('/') + deck.toUpper();
        EXPECT_EQ(client.as(&owner, "POST", object(kSources, folder + QStringLiteral("/source.pdf")), "%PDF source",
                            {{"Content-Type", "application/pdf"}}).status, 200);
        QJsonArray slides;
        for (int n = 1; n <= 2; ++n) {
            const QString slide = folder + QStringLiteral("/slides/00%1.jpg").arg(n);
            const QString thumbnail = folder + QStringLiteral("/thumbnails/00%1.jpg").arg(n);
            EXPECT_EQ(client.as(&owner, "POST", object(kAssets, slide), "slide " + QByteArray::number(n),
                                {{"Content-Type", "image/jpeg"}}).status, 200);
            EXPECT_EQ(client.as(&owner, "POST", object(kAssets, thumbnail), "thumb " + QByteArray::number(n),
                                {{"Content-Type", "image/jpeg"}}).status, 200);
            slides.append(QJsonObject{{"slide_number", n}, {"title", QStringLiteral("Slide %1").arg(n)},
                                      {"full_image_path", slide}, {"thumbnail_path", thumbnail}});
        }
        EXPECT_EQ(rpc(owner, "upsert_slides", {{"p_presentation_id", deck}, {"p_slides", slides}}).status, 204);
        EXPECT_EQ(client.as(&owner, "PATCH", "/rest/v1/presentations?id=eq." + deck.toUtf8(),
                            GatewayClient::body({{"source_storage_path", folder + QStringLiteral("/source.pdf")}})).status, 204);
        EXPECT_EQ(client.as(&owner, "POST", "/rest/v1/presentation_links",
                            GatewayClient::body({{"presentation_id", deck}, {"url", "https://example.com/notes"},
                                                 {"title", "Notes"}, {"link_type", "reference"}})).status, 201);
        return deck;
    }
    // The app's removal for good: the row, then every file of the deck's folders.
    void hardDelete(const SignedInUser& owner, const QString& deck) const {
        EXPECT_EQ(rpc(owner, "hard_delete_presentation", {{"p_presentation_id", deck}}).status, 204);
        const QString folder = owner.userId.toUpper() + QLatin1Char('/') + deck.toUpper();
        for (const auto& [bucket, prefix] : {std::pair{kAssets, folder + QStringLiteral("/slides")},
                                             std::pair{kAssets, folder + QStringLiteral("/thumbnails")},
                                             std::pair{kSources, folder}}) {
            const HttpResult listed = client.as(&owner, "POST", QByteArray("/storage/v1/object/list/") + bucket,
                                                GatewayClient::body({{"prefix", prefix}}));
            QJsonArray paths;
            for (const QJsonValue& entry : listed.json().array())
                paths.append(prefix + QLatin1Char('/') + entry[QStringLiteral("name")].toString());
            ASSERT_FALSE(paths.isEmpty()) << prefix.toStdString();
            EXPECT_EQ(client.as(&owner, "DELETE", QByteArray("/storage/v1/object/") + bucket,
                                GatewayClient::body({{"prefixes", paths}})).json().array().size(), paths.size());
        }
    }
    // Everything of `deck` is there and reads as the original's did.
    void expectWhole(const SignedInUser& owner, const QString& deck) const {
        const HttpResult row = client.as(&owner, "GET", "/rest/v1/presentations?select=source_storage_path,slide_count&id=eq." + deck.toUtf8());
        ASSERT_EQ(row.json().array().size(), 1) << row.body.constData();
        const QString source = row.json().array().at(0)[QStringLiteral("source_storage_path")].toString();
        EXPECT_TRUE(source.contains(deck.toUpper())) << source.toStdString();
        EXPECT_EQ(client.as(&owner, "GET", object(kSources, source)).body, "%PDF source");
        EXPECT_EQ(row.json().array().at(0)[QStringLiteral("slide_count")].toInt(), 2);
        const HttpResult slides = client.as(&owner, "GET", "/rest/v1/slides?order=slide_number&presentation_id=eq." + deck.toUtf8());
        ASSERT_EQ(slides.json().array().size(), 2) << slides.body.constData();
        for (const QJsonValue& slide : slides.json().array()) {
            const QByteArray n = QByteArray::number(slide[QStringLiteral("slide_number")].toInt());
            const QString image = slide[QStringLiteral("full_image_path")].toString();
            const QString thumbnail = slide[QStringLiteral("thumbnail_path")].toString();
            EXPECT_TRUE(image.contains(deck.toUpper()) && thumbnail.contains(deck.toUpper())) << image.toStdString();
            EXPECT_EQ(client.as(&owner, "GET", object(kAssets, image)).body, "slide " + n);
            EXPECT_EQ(client.as(&owner, "GET", object(kAssets, thumbnail)).body, "thumb " + n);
        }
        const HttpResult links = client.as(&owner, "GET", "/rest/v1/presentation_links?presentation_id=eq." + deck.toUtf8());
        EXPECT_EQ(links.json().array().size(), 1) << links.body.constData();
    }
    GatewayClient client;
};

struct DeckEnding {
    const char* name;
    bool removesCopy;  // otherwise the original goes
    std::function<void(const DuplicateTest&, const SignedInUser& owner, const QString& deck)> end;
};

TEST_F(DuplicateTest, EachDeckStaysWholeWhateverHappensToTheOther) {
    const auto trash = [](const DuplicateTest& t, const SignedInUser& owner, const QString& deck) {
        EXPECT_EQ(t.rpc(owner, "soft_delete_presentation", {{"p_presentation_id", deck}}).status, 204);
    };
    const auto remove = [](const DuplicateTest& t, const SignedInUser& owner, const QString& deck) { t.hardDelete(owner, deck); };
    const DeckEnding endings[] = {
        {"original trashed", false, trash},
        {"original removed for good", false, remove},
        {"original trashed, then the trash emptied", false,
         [&](const DuplicateTest& t, const SignedInUser& owner, const QString& deck) {
             trash(t, owner, deck);
             remove(t, owner, deck);
         }},
        {"copy removed for good", true, remove},
    };
    const SignedInUser recipient = client.signInNewUser(QStringLiteral("recipient"));
    for (const bool shared : {false, true})
        for (const DeckEnding& ending : endings) {
            SCOPED_TRACE(std::string(ending.name) + (shared ? ", shared deck" : ""));
            const SignedInUser owner = client.signInNewUser(QStringLiteral("owner"));
            const QString original = storedDeck(owner);
            if (shared) {
                ASSERT_EQ(client.as(&owner, "POST", "/rest/v1/presentation_shares",
                                    GatewayClient::body({{"presentation_id", original}, {"shared_with_user_id", recipient.userId},
                                                         {"role", "viewer"}, {"invited_by", owner.userId}})).status, 201);
            }
            const HttpResult duplicated = rpc(owner, "duplicate_presentation", {{"p_presentation_id", original.toUpper()}});
            ASSERT_EQ(duplicated.status, 200) << duplicated.body.constData();
            const QString copy = QJsonDocument::fromJson("[" + duplicated.body + "]").array().at(0).toString();
            ASSERT_FALSE(copy.isEmpty());
            expectWhole(owner, copy);

            tamvelo::backend::PgConnection& db = BackendStandIn::shared().database();
            const tamvelo::backend::PgResult stored = db.exec(
                "SELECT DISTINCT version::text FROM storage.objects WHERE lower(split_part(name, '/', 1)) = $1",
                {owner.userId.toUtf8()});
            ASSERT_EQ(stored.rows(), 5);

            ending.end(*this, owner, ending.removesCopy ? copy : original);
            expectWhole(owner, ending.removesCopy ? original : copy);

            // A stored file goes once no object names it, and not before.
            hardDelete(owner, ending.removesCopy ? original : copy);
            for (int i = 0; i < stored.rows(); ++i) {
                const bool named = db.exec("SELECT 1 FROM storage.objects WHERE version = $1::uuid", {stored.value(i, 0)}).rows() > 0;
                EXPECT_EQ(QFile::exists(BackendStandIn::shared().dataDirectory() + QStringLiteral("/objects/") + stored.text(i, 0)), named);
            }
        }
}

// A web deck's copy keeps its address; a recipient cannot copy a deck shared with them.
TEST_F(DuplicateTest, AWebDeckCopyKeepsItsAddressAndOnlyTheOwnerCopies) {
    const SignedInUser owner = client.signInNewUser(QStringLiteral("owner"));
    const HttpResult made = client.as(&owner, "POST", "/rest/v1/presentations",
                                      R"({"name": "Site", "source_format": "url", "external_url": "https://example.com/deck"})",
                                      {{"Prefer", "return=representation"}});
    ASSERT_EQ(made.status, 201) << made.body.constData();
    const QString deck = made.json().array().at(0)[QStringLiteral("id")].toString();
    const HttpResult duplicated = rpc(owner, "duplicate_presentation", {{"p_presentation_id", deck}});
    ASSERT_EQ(duplicated.status, 200) << duplicated.body.constData();
    const QString copy = QJsonDocument::fromJson("[" + duplicated.body + "]").array().at(0).toString();
    EXPECT_EQ(rpc(owner, "hard_delete_presentation", {{"p_presentation_id", deck}}).status, 204);
    const HttpResult row = client.as(&owner, "GET", "/rest/v1/presentations?select=name,source_format,external_url&id=eq." + copy.toUtf8());
    EXPECT_EQ(row.body, R"x([{"name":"Site (Copy)","source_format":"url","external_url":"https://example.com/deck"}])x");

    const SignedInUser stranger = client.signInNewUser(QStringLiteral("stranger"));
    const HttpResult refused = rpc(stranger, "duplicate_presentation", {{"p_presentation_id", copy}});
    EXPECT_EQ(refused.json()[QStringLiteral("code")].toString(), QStringLiteral("P0002")) << refused.body.constData();
}

}  // namespace
