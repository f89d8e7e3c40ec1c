#include "Platform/SoftwareUpdater.h"

#include "Platform/ManualClock.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "support/RunUntil.h"
#include "support/UpdateFeedServer.h"

using namespace tamvelo;

namespace {

TEST(UpdateFeedTest, AcceptsOnlyFeedsSignedByTheShippedKey) {
    const test::TestSigningKey key, otherKey;
    const QByteArray archive = "archive";
    const QByteArray good = test::signedFeed(key, {}, archive);
    QByteArray tampered = good;
    tampered.replace("9.0.0", "9.0.1");  // inside the base64: changes the signed bytes' encoding
    const QByteArray tamperedInner = [&] {
        QJsonObject outer = QJsonDocument::fromJson(good).object();
        QByteArray inner = QByteArray::fromBase64(outer["feed"].toString().toLatin1());
        inner.replace("Faster", "Slower");
        outer["feed"] = QString::fromLatin1(inner.toBase64());
        return QJsonDocument(outer).toJson();
    }();
    const QByteArray unsignedFeed = [&] {
        QJsonObject outer = QJsonDocument::fromJson(good).object();
        outer.remove("signature");
        return QJsonDocument(outer).toJson();
    }();
    const QUrl feedUrl("https://updates.example/feed.json");
    struct Case {
        const char* name;
        QByteArray document;
        QByteArray publicKey;
        bool accepted;
    };
    const Case cases[] = {
        {"signed by the key", good, key.publicKey(), true},
        {"signed by another key", test::signedFeed(otherKey, {}, archive), key.publicKey(), false},
        {"inner document changed", tamperedInner, key.publicKey(), false},
        {"no signature", unsignedFeed, key.publicKey(), false},
        {"no key", good, QByteArray(), false},
        {"not JSON", "<rss/>", key.publicKey(), false},
        {"too large", good + QByteArray(UpdateFeed::MaxFeedSize, ' '), key.publicKey(), false},
        {"bad version", test::signedFeed(key, {.version = "next"}, archive), key.publicKey(), false},
        {"archive not on the web", test::signedFeed(key, {.url = "file:///etc/passwd"}, archive), key.publicKey(), false},
    };
    for (const Case& c : cases) {
        const auto item = UpdateFeed::parse(c.document, c.publicKey, feedUrl);
        EXPECT_EQ(item.has_value(), c.accepted) << c.name;
    }
    const auto item = UpdateFeed::parse(good, key.publicKey(), feedUrl);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->version, "9.0.0");
    EXPECT_EQ(item->notes, "Faster slides.");
    EXPECT_EQ(item->url, QUrl("https://updates.example/tamvelo.tar.gz"));
    EXPECT_TRUE(UpdateFeed::verify(key.publicKey(), archive, item->archiveSignature));
    EXPECT_FALSE(UpdateFeed::verify(key.publicKey(), "archivE", item->archiveSignature));
    EXPECT_TRUE(UpdateFeed::isNewer("1.10.0", "1.9.3"));
    EXPECT_FALSE(UpdateFeed::isNewer("1.2.0", "1.2.0"));
    EXPECT_TRUE(UpdateFeed::publicKeyFromBase64("PLACEHOLDER").isEmpty());
    EXPECT_EQ(UpdateFeed::publicKeyFromBase64(QString::fromLatin1(key.publicKey().toBase64())), key.publicKey());
}

class SoftwareUpdaterInstallTest : public testing::Test {
protected:
    SoftwareUpdater::Options options(const QString& folder) {
        return {server.url("/feed.json"), key.publicKey(), "1.0.0", folder, "tamvelo",
                [this](const QString& program, const QStringList& arguments) {
                    restarts << (QStringList{program} + arguments);
                    return true;
                }};
    }
    QString makeProgramFolder() {
        const QString folder = parent.file("Tamvelo");
        QDir().mkpath(folder);
        QFile old(folder + "/tamvelo");
        old.open(QIODevice::WriteOnly);
        old.write("old program");
        return folder;
    }

    test::TestSigningKey key;
    test::TestWebServer server;
    test::ScratchDir parent;
    ManualClock clock;
    QList<QStringList> restarts;
};

TEST_F(SoftwareUpdaterInstallTest, InstallsOnlyAVerifiedArchiveAndRestartsTheNewProgram) {
    const QByteArray archive = test::programArchive("tamvelo", "new-program");
    QByteArray tampered = archive;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x55);
    struct Case {
        const char* name;
        QByteArray served;
        bool installs;
    };
    for (const Case& c : {Case{"signed archive", archive, true}, Case{"tampered archive", tampered, false},
                          Case{"missing archive", QByteArray(), false}}) {
        restarts.clear();
        const QString folder = makeProgramFolder();
        server.serve("/feed.json", test::signedFeed(key, {}, archive));
        if (c.served.isEmpty()) server.serve("/tamvelo.tar.gz", "");
        else server.serve("/tamvelo.tar.gz", c.served);
        SoftwareUpdater updater(options(folder), clock);
        QSignalSpy found(&updater, &SoftwareUpdater::found);
        QSignalSpy downloaded(&updater, &SoftwareUpdater::downloaded);
        QSignalSpy failed(&updater, &SoftwareUpdater::downloadFailed);
        updater.check();
        ASSERT_TRUE(test::runUntil([&] { return !updater.sessionInProgress(); })) << c.name;
        ASSERT_EQ(found.size(), 1) << c.name;
        updater.download(found.at(0).at(0).value<UpdateItem>());
        ASSERT_TRUE(test::runUntil([&] { return !updater.sessionInProgress(); })) << c.name;
        EXPECT_EQ(downloaded.size(), c.installs ? 1 : 0) << c.name;
        EXPECT_EQ(failed.size(), c.installs ? 0 : 1) << c.name;
        EXPECT_EQ(updater.installAndRestart(), c.installs) << c.name;
        QFile program(folder + "/tamvelo");
        ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(program.readAll().contains("new-program"), c.installs) << c.name;
        EXPECT_TRUE(QFileInfo(folder + "/tamvelo").isExecutable() || !c.installs) << c.name;
        // Nothing is left beside the program folder: neither the staged copy nor the old one.
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Tamvelo"}) << c.name;
        const QList<QStringList> expected = c.installs ? QList<QStringList>{{folder + "/tamvelo"}} : QList<QStringList>{};
        EXPECT_EQ(restarts, expected) << c.name;
        QDir(folder).removeRecursively();
    }
}

TEST_F(SoftwareUpdaterInstallTest, ScheduledChecksFollowTheClock) {
    server.serve("/feed.json", test::signedFeed(key, {.version = "1.0.0"}, "x"));
    SoftwareUpdater updater(options(makeProgramFolder()), clock);
    QSignalSpy notFound(&updater, &SoftwareUpdater::notFound);
    updater.setChecksAutomatically(true);
    clock.advance(std::chrono::seconds(59));
    EXPECT_EQ(server.requestCount("/feed.json"), 0);
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::runUntil([&] { return notFound.size() == 1; }));
    EXPECT_TRUE(notFound.at(0).at(0).toBool());  // scheduled
    clock.advance(std::chrono::hours(23));
    EXPECT_EQ(server.requestCount("/feed.json"), 1);
    clock.advance(std::chrono::hours(1));
    ASSERT_TRUE(test::runUntil([&] { return notFound.size() == 2; }));
    updater.setChecksAutomatically(false);
    clock.advance(std::chrono::hours(48));
    EXPECT_EQ(server.requestCount("/feed.json"), 2);
}

}  // namespace
