#include "Platform/SoftwareUpdater.h"
#include "Platform/UpdateArchive.h"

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
        {"archive over plain http", test::signedFeed(key, {.url = "http://updates.example/t.tar.gz"}, archive),
         key.publicKey(), false},
        {"minimum system not a version", test::signedFeed(key, {.minimumSystemVersion = "new"}, archive),
         key.publicKey(), false},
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
    EXPECT_FALSE(UpdateFeed::isNewer("1.9.3", "1.10.0"));  // never a downgrade
    EXPECT_FALSE(UpdateFeed::isNewer("0.9.0", "1.0.0"));
    for (const char* allowed : {"https://updates.example/feed.json", "http://127.0.0.1:8080/feed.json", "http://[::1]/f"})
        EXPECT_TRUE(UpdateFeed::isAllowedAddress(QUrl(allowed))) << allowed;
    for (const char* refused : {"http://updates.example/feed.json", "http://localhost.example/f", "ftp://127.0.0.1/f",
                                "file:///tmp/feed.json", "https:///feed.json"})
        EXPECT_FALSE(UpdateFeed::isAllowedAddress(QUrl(refused))) << refused;
    EXPECT_TRUE(UpdateFeed::publicKeyFromBase64("PLACEHOLDER").isEmpty());
    EXPECT_EQ(UpdateFeed::publicKeyFromBase64(QString::fromLatin1(key.publicKey().toBase64())), key.publicKey());
}

// Hostile and broken archives, as a signer's mistake or a forged release would make them: each is
// refused as a whole, and nothing lands outside the destination.
TEST(UpdateArchiveTest, UnpacksOnlyTheProgramsOwnPlainFilesInsideTheFolder) {
    using E = test::TestArchiveEntry;
    using K = E::Kind;
    const test::ScratchDir scratch;
    const QString outside = scratch.file("escaped");
    struct Case {
        const char* name;
        QList<E> extra;  // after a complete program folder
        bool accepted;
    };
    const Case cases[] = {
        {"the program's files", {}, true},
        {"a folder of the program's", {{"./Resources/", {}, 0755, K::Folder}, {"./Resources/a.txt", "a"}}, true},
        {"climbs out", {{"../escaped", "x"}}, false},
        {"climbs out from inside", {{"./Resources/", {}, 0755, K::Folder}, {"Resources/../../escaped", "x"}}, false},
        {"absolute name", {{outside, "x"}}, false},
        {"link out", {{"Resources", {}, 0777, K::SymbolicLink, scratch.path()}, {"Resources/escaped", "x"}}, false},
        {"link inside", {{"Resources", {}, 0777, K::SymbolicLink, "tamvelo"}}, false},
        {"hard link out", {{"Resources", {}, 0644, K::HardLink, "/etc/passwd"}}, false},
        {"device", {{"Resources", {}, 0644, K::Device}}, false},
        {"a file twice", {{"./tamvelo", "again", 0755}}, false},
        {"a file the program does not own", {{"./test_other", "x", 0755}}, false},
    };
    for (const Case& c : cases) {
        const test::ScratchDir archiveDir;
        QFile archive(archiveDir.file("update.tar.gz"));
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
        archive.write(test::programArchive("tamvelo", "new-program", c.extra));
        archive.close();
        const QString destination = scratch.file("unpacked");
        QDir(destination).removeRecursively();
        QDir().mkpath(destination);
        EXPECT_EQ(UpdateArchive::unpack(archive.fileName(), destination, {"tamvelo", "Info.plist", "Resources"},
                                        {"tamvelo", "Info.plist"}),
                  c.accepted)
            << c.name;
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(QFileInfo(destination + "/tamvelo").isExecutable()) << c.name;
        }
    }
    // Without the executable or the Info.plist, or not an archive at all.
    for (const QByteArray& bytes : {test::tarArchive({{"./tamvelo", "x", 0755}}), test::tarArchive({{"./Info.plist", "x"}}),
                                    QByteArray("not an archive")}) {
        QFile archive(scratch.file("partial.tar.gz"));
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archive.write(bytes);
        archive.close();
        const QString destination = scratch.file("partial");
        QDir(destination).removeRecursively();
        QDir().mkpath(destination);
        EXPECT_FALSE(UpdateArchive::unpack(archive.fileName(), destination, {"tamvelo", "Info.plist"}, {"tamvelo", "Info.plist"}));
    }
}

class SoftwareUpdaterInstallTest : public testing::Test {
protected:
    SoftwareUpdater::Options options(const QString& folder) {
        return {server.url("/feed.json"), key.publicKey(), "1.0.0", folder, "tamvelo",
                [this](const QString& program, const QStringList& arguments) {
                    restarts << (QStringList{program} + arguments);
                    return restartWorks;
                }};
    }
    QString makeProgramFolder() {
        const QString folder = parent.file("Tamvelo");
        QDir(folder).removeRecursively();
        test::writeProgramFolder(folder);
        return folder;
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::TestSigningKey key;
    test::TestWebServer server;
    test::ScratchDir parent;
    ManualClock clock;
    QList<QStringList> restarts;
    bool restartWorks = true;
};

// Every archive here is signed by the feed's key: a signature vouches for where an archive came
// from, not that it is safe to unpack.
TEST_F(SoftwareUpdaterInstallTest, InstallsOnlyAVerifiedArchiveOfTheProgramsOwnFiles) {
    using E = test::TestArchiveEntry;
    const QByteArray archive = test::programArchive("tamvelo", "new-program");
    QByteArray tampered = archive;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x55);
    enum class Outcome { Installed, DownloadRefused, InstallRefused };
    struct Case {
        const char* name;
        QByteArray served;
        QByteArray signedBytes;
        Outcome outcome;
        bool manifest = true;
    };
    const QByteArray withoutPlist = test::tarArchive({{"./tamvelo", "#!/bin/sh\n", 0755}});
    const QByteArray withoutProgram = test::tarArchive({{"./Info.plist", "<plist/>"}});
    const QByteArray notExecutable = test::tarArchive({{"./tamvelo", "#!/bin/sh\n", 0644}, {"./Info.plist", "<plist/>"}});
    const QByteArray linkOut = test::programArchive("tamvelo", "new-program",
                                                    {{"./Info.plist", {}, 0777, E::Kind::SymbolicLink, "/etc/passwd"}});
    const QByteArray climbsOut = test::programArchive("tamvelo", "new-program", {{"../escaped", "x"}});
    const QByteArray otherProgram = test::programArchive("tamvelo", "new-program", {{"./test_other", "replaced", 0755}});
    const Case cases[] = {
        {"signed archive", archive, archive, Outcome::Installed},
        {"tampered archive", tampered, archive, Outcome::DownloadRefused},
        {"missing archive", QByteArray(), archive, Outcome::DownloadRefused},
        {"no Info.plist", withoutPlist, withoutPlist, Outcome::InstallRefused},
        {"no program", withoutProgram, withoutProgram, Outcome::InstallRefused},
        {"program not executable", notExecutable, notExecutable, Outcome::InstallRefused},
        {"link out of the folder", linkOut, linkOut, Outcome::InstallRefused},
        {"entry climbing out", climbsOut, climbsOut, Outcome::InstallRefused},
        {"another program of the folder", otherProgram, otherProgram, Outcome::InstallRefused},
        {"folder not marked as the program's", archive, archive, Outcome::InstallRefused, false},
    };
    for (const Case& c : cases) {
        restarts.clear();
        const QString folder = makeProgramFolder();
        if (!c.manifest) QFile::remove(folder + "/tamvelo.manifest");
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        server.serve("/feed.json", test::signedFeed(key, {}, c.signedBytes));
        server.serve("/tamvelo.tar.gz", c.served);
        SoftwareUpdater updater(options(folder), clock);
        QSignalSpy found(&updater, &SoftwareUpdater::found);
        QSignalSpy downloaded(&updater, &SoftwareUpdater::downloaded);
        QSignalSpy failed(&updater, &SoftwareUpdater::downloadFailed);
        QSignalSpy installFailed(&updater, &SoftwareUpdater::installFailed);
        updater.check();
        ASSERT_TRUE(test::runUntil([&] { return !updater.sessionInProgress(); })) << c.name;
        ASSERT_EQ(found.size(), 1) << c.name;
        const auto item = found.at(0).at(0).value<UpdateItem>();
        updater.download(item);
        ASSERT_TRUE(test::runUntil([&] { return !updater.sessionInProgress(); })) << c.name;
        const bool verified = c.outcome != Outcome::DownloadRefused;
        EXPECT_EQ(downloaded.size(), verified ? 1 : 0) << c.name;
        EXPECT_EQ(failed.size(), verified ? 0 : 1) << c.name;
        EXPECT_EQ(updater.installAndRestart(item), verified) << c.name;
        ASSERT_TRUE(test::runUntil([&] { return !updater.sessionInProgress(); })) << c.name;
        const bool installed = c.outcome == Outcome::Installed;
        EXPECT_EQ(installFailed.size(), c.outcome == Outcome::InstallRefused ? 1 : 0) << c.name;
        EXPECT_EQ(contents(folder + "/tamvelo").contains("new-program"), installed) << c.name;
        EXPECT_EQ(contents(folder + "/Info.plist").startsWith("<plist"), installed) << c.name;
        EXPECT_TRUE(QFileInfo(folder + "/tamvelo").isExecutable() || !installed) << c.name;
        // The folder's other program is untouched, and nothing is left of the staged copy.
        EXPECT_EQ(contents(folder + "/test_other"), "another program") << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before) << c.name;
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Tamvelo"}) << c.name;
        const QList<QStringList> expected = installed ? QList<QStringList>{{folder + "/tamvelo"}} : QList<QStringList>{};
        EXPECT_EQ(restarts, expected) << c.name;
    }
}

TEST_F(SoftwareUpdaterInstallTest, ARestartThatFailsAfterTheSwapIsNotAFailedInstallation) {
    const QByteArray archive = test::programArchive("tamvelo", "new-program");
    server.serve("/feed.json", test::signedFeed(key, {}, archive));
    server.serve("/tamvelo.tar.gz", archive);
    const QString folder = makeProgramFolder();
    restartWorks = false;
    SoftwareUpdater updater(options(folder), clock);
    QSignalSpy found(&updater, &SoftwareUpdater::found);
    QSignalSpy installed(&updater, &SoftwareUpdater::installed);
    QSignalSpy installFailed(&updater, &SoftwareUpdater::installFailed);
    QSignalSpy restartFailed(&updater, &SoftwareUpdater::restartFailed);
    updater.check();
    ASSERT_TRUE(test::runUntil([&] { return found.size() == 1 && !updater.sessionInProgress(); }));
    const auto item = found.at(0).at(0).value<UpdateItem>();
    updater.download(item);
    ASSERT_TRUE(test::runUntil([&] { return updater.downloadedItem().has_value(); }));
    ASSERT_TRUE(updater.installAndRestart(item));
    EXPECT_TRUE(updater.sessionInProgress());  // the unpacking runs off the interface's thread
    ASSERT_TRUE(test::runUntil([&] { return !updater.sessionInProgress(); }));
    EXPECT_EQ(installed.size(), 1);
    EXPECT_EQ(restartFailed.size(), 1);
    EXPECT_EQ(installFailed.size(), 0);
    EXPECT_TRUE(contents(folder + "/tamvelo").contains("new-program"));
}

TEST_F(SoftwareUpdaterInstallTest, ANewerVersionThatCannotRunHereIsNotOffered) {
    using I = SoftwareUpdater::Incompatibility;
    struct Case {
        const char* name;
        test::TestRelease release;
        std::optional<I> reason;
    };
    const Case cases[] = {
        {"runs here", {.minimumSystemVersion = "2.30", .architectures = {"riscv64", "x86_64"}}, std::nullopt},
        {"needs a newer system", {.minimumSystemVersion = "2.40"}, I::SystemTooOld},
        {"for another processor", {.architectures = {"arm64"}}, I::OtherArchitecture},
    };
    for (const Case& c : cases) {
        server.serve("/feed.json", test::signedFeed(key, c.release, "archive"));
        SoftwareUpdater::Options o = options(makeProgramFolder());
        o.systemVersion = "2.36";
        o.architecture = "x86_64";
        SoftwareUpdater updater(o, clock);
        QSignalSpy found(&updater, &SoftwareUpdater::found);
        QSignalSpy unsupported(&updater, &SoftwareUpdater::unsupported);
        updater.check();
        ASSERT_TRUE(test::runUntil([&] { return !updater.sessionInProgress(); })) << c.name;
        EXPECT_EQ(found.size(), c.reason ? 0 : 1) << c.name;
        ASSERT_EQ(unsupported.size(), c.reason ? 1 : 0) << c.name;
        if (c.reason) {
            EXPECT_EQ(unsupported.at(0).at(1).value<I>(), *c.reason) << c.name;
        }
    }
}

TEST_F(SoftwareUpdaterInstallTest, RedirectsOnlyWhereAFeedMayComeFrom) {
    server.serve("/moved.json", test::signedFeed(key, {}, "archive"));
    for (const bool allowed : {true, false}) {
        server.redirect("/feed.json", allowed ? server.url("/moved.json").toString() : "http://updates.example/feed.json");
        SoftwareUpdater updater(options(makeProgramFolder()), clock);
        QSignalSpy found(&updater, &SoftwareUpdater::found);
        QSignalSpy failed(&updater, &SoftwareUpdater::checkFailed);
        updater.check();
        ASSERT_TRUE(test::runUntil([&] { return !updater.sessionInProgress(); })) << allowed;
        EXPECT_EQ(found.size(), allowed ? 1 : 0);
        ASSERT_EQ(failed.size(), allowed ? 0 : 1);
        if (!allowed) {
            EXPECT_EQ(failed.at(0).at(0).value<SoftwareUpdater::Failure>(), SoftwareUpdater::Failure::Network);
        }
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

TEST_F(SoftwareUpdaterInstallTest, AScheduledCheckDueDuringADownloadComesOnceItEnds) {
    const QByteArray archive = test::programArchive("tamvelo", "new-program");
    server.serve("/feed.json", test::signedFeed(key, {.version = "1.0.0"}, archive));
    server.serve("/tamvelo.tar.gz", archive);
    SoftwareUpdater updater(options(makeProgramFolder()), clock);
    QSignalSpy notFound(&updater, &SoftwareUpdater::notFound);
    updater.setChecksAutomatically(true);
    UpdateItem item;
    item.version = "9.0.0";
    item.url = server.url("/tamvelo.tar.gz");
    item.archiveSignature = key.sign(archive);
    updater.download(item);
    clock.advance(std::chrono::minutes(1));  // due while the download runs
    ASSERT_TRUE(test::runUntil([&] { return updater.downloadedItem().has_value(); }));
    EXPECT_EQ(server.requestCount("/feed.json"), 0);
    clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(test::runUntil([&] { return notFound.size() == 1; }));
    EXPECT_EQ(server.requestCount("/feed.json"), 1);
}

}  // namespace
