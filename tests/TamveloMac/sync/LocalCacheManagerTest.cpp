// The local cache on disk: sealed records, slide lists and images, legacy fallbacks, source
// copies, deletion, clearing and the size bound.
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "Platform/MemoryKeychain.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace tamvelo {
namespace {

PresentationDTO record(const QUuid& id, const QString& name, qint64 accessedSecondsAgo = 0) {
    PresentationDTO p;
    p.id = id;
    p.userId = QUuid::createUuid();
    p.name = name;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    p.createdAt = p.updatedAt = now;
    p.lastAccessedAt = now.addSecs(-accessedSecondsAgo);
    return p;
}

void writeCacheFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class LocalCacheManagerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MemoryKeychain keychain;
    QString root = dir.path() + QStringLiteral("/Tamvelo/Cache");
    LocalCacheManager cache{root, keychain};
    QString metadata(const QString& name) const { return root + QStringLiteral("/Metadata/") + name; }
};

TEST_F(LocalCacheManagerTest, RecordsAreSealedOnDiskAndReplacedByTheLatest) {
    const QUuid id = QUuid::createUuid();
    cache.cachePresentation(record(id, QStringLiteral("First name")));
    cache.cachePresentation(record(id, QStringLiteral("Quarterly review")));
    QFile file(metadata(upperUUIDString(id) + ".enc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Quarterly"));
    EXPECT_EQ(cache.loadCachedPresentation(id)->name, QStringLiteral("Quarterly review"));
    EXPECT_EQ(QDir(root + "/Metadata").entryList(QDir::Files).size(), 1);
}

TEST_F(LocalCacheManagerTest, LegacyFilesAreReadAsFallbackAndRemovedOnceSealed) {
    const QUuid id = QUuid::createUuid();
    const QString legacy = metadata(upperUUIDString(id) + ".json");
    writeCacheFile(legacy, sharedJSONEncoder().encode(record(id, QStringLiteral("Legacy"))));
    {
        LogCapture log;
        EXPECT_EQ(cache.loadCachedPresentation(id)->name, QStringLiteral("Legacy"));
        EXPECT_TRUE(log.messages().contains(QStringLiteral("Loaded legacy unencrypted cache, will encrypt on next save")));
    }
    // A sealed file that does not open falls back to the legacy one.
    writeCacheFile(metadata(upperUUIDString(id) + ".enc"), QByteArray(40, 'x'));
    EXPECT_EQ(cache.loadCachedPresentation(id)->name, QStringLiteral("Legacy"));
    cache.cachePresentation(record(id, QStringLiteral("Sealed")));
    EXPECT_FALSE(QFileInfo::exists(legacy));
    EXPECT_EQ(cache.loadCachedPresentation(id)->name, QStringLiteral("Sealed"));
}

TEST_F(LocalCacheManagerTest, LoadAllMergesByIdSkipsOtherEntriesAndSortsByLastAccess) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    writeCacheFile(metadata(upperUUIDString(a) + ".json"), sharedJSONEncoder().encode(record(a, "A legacy", 10)));
    cache.cachePresentation(record(a, QStringLiteral("A sealed"), 10));
    cache.cachePresentation(record(b, QStringLiteral("B"), 5));
    writeCacheFile(metadata(upperUUIDString(c) + ".json"), sharedJSONEncoder().encode(record(c, "C legacy", 1)));
    writeCacheFile(metadata("other.JSON"), sharedJSONEncoder().encode(record(QUuid::createUuid(), "caps", 0)));
    writeCacheFile(metadata("other.tmp"), sharedJSONEncoder().encode(record(QUuid::createUuid(), "tmp", 0)));
    cache.cacheSlides({}, b);  // "slides_<id>.enc" is no record
    writeCacheFile(metadata("broken.enc"), QByteArray(50, 'z'));
    QStringList names;
    for (const PresentationDTO& p : cache.loadAllCachedPresentations()) names << p.name;
    EXPECT_EQ(names, (QStringList{"C legacy", "B", "A sealed"}));
}

TEST_F(LocalCacheManagerTest, SlideListsAndImagesUseTheirFileNamesAndFallBackToLegacyImages) {
    const QUuid id = QUuid::createUuid();
    EXPECT_TRUE(cache.loadCachedSlides(id).isEmpty());
    cache.cacheSlides({}, id);
    EXPECT_TRUE(cache.loadCachedSlides(id).isEmpty());
    SlideDTO slide;
    slide.id = QUuid::createUuid();
    slide.presentationId = id;
    slide.slideNumber = 7;
    slide.createdAt = slide.updatedAt = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    cache.cacheSlides({slide}, id);
    EXPECT_EQ(cache.loadCachedSlides(id), QList<SlideDTO>{slide});

    cache.saveSlideImage("image 7", id, 7);
    cache.saveThumbnail("thumb 1234", id, 1234);
    const QString slides = root + "/Slides/" + upperUUIDString(id) + "/";
    EXPECT_TRUE(QFileInfo::exists(slides + "007.enc"));
    EXPECT_TRUE(QFileInfo::exists(root + "/Thumbnails/" + upperUUIDString(id) + "/1234.enc"));
    EXPECT_EQ(cache.loadSlideImage(id, 7), QByteArray("image 7"));
    EXPECT_EQ(cache.loadThumbnail(id, 1234), QByteArray("thumb 1234"));

    writeCacheFile(slides + "008.webp", "legacy 8");
    EXPECT_EQ(cache.loadSlideImage(id, 8), QByteArray("legacy 8"));
    writeCacheFile(slides + "008.enc", QByteArray(30, 'q'));
    LogCapture log;
    EXPECT_EQ(cache.loadSlideImage(id, 8), QByteArray("legacy 8"));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Failed to decrypt slide image 8 for <private>")));
    cache.saveSlideImage("sealed 8", id, 8);
    EXPECT_FALSE(QFileInfo::exists(slides + "008.webp"));

    const auto all = test::awaitTask(cache.loadAllSlideImages(id, {7, 8, 9, 1234}));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.at(7).imageData, QByteArray("image 7"));
    EXPECT_FALSE(all.at(7).thumbnailData);
    EXPECT_EQ(all.at(8).imageData, QByteArray("sealed 8"));
    EXPECT_FALSE(all.at(9).imageData || all.at(9).thumbnailData);
    EXPECT_EQ(all.at(1234).thumbnailData, QByteArray("thumb 1234"));
    EXPECT_TRUE(test::awaitTask(cache.loadAllSlideImages(id, {})).empty());
}

TEST_F(LocalCacheManagerTest, SourceCopiesAreFoundByLowerCaseExtensionAndDeletedPerPresentation) {
    const QUuid id = QUuid::createUuid(), other = QUuid::createUuid();
    writeCacheFile(dir.path() + "/Deck.PDF", "pdf v1");
    cache.cacheSourceFile(QUrl::fromLocalFile(dir.path() + "/Deck.PDF"), id);
    writeCacheFile(dir.path() + "/Deck.PDF", "pdf v2");
    cache.cacheSourceFile(QUrl::fromLocalFile(dir.path() + "/Deck.PDF"), id);
    const auto url = cache.cachedSourceFileURL(id, QStringLiteral("pdf"));
    ASSERT_TRUE(url);
    QFile copy(url->toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("pdf v2"));
    writeCacheFile(dir.path() + "/noextension", "raw");
    cache.cacheSourceFile(QUrl::fromLocalFile(dir.path() + "/noextension"), id);
    EXPECT_TRUE(QFileInfo::exists(root + "/Presentations/" + upperUUIDString(id) + "."));
    cache.cacheDownloadedSourceFile("key deck", id, QStringLiteral("key"));
    cache.cacheDownloadedSourceFile("other", other, QStringLiteral("pptx"));
    EXPECT_THROW(cache.cacheSourceFile(QUrl::fromLocalFile(dir.path() + "/missing.pdf"), id), LocalCacheError);

    cache.cachePresentation(record(id, "gone"));
    cache.saveThumbnail("t", id, 1);
    cache.deleteCache(id);
    EXPECT_FALSE(cache.loadCachedPresentation(id));
    EXPECT_FALSE(cache.loadThumbnail(id, 1));
    EXPECT_EQ(QDir(root + "/Presentations").entryList(QDir::Files),
              QStringList{upperUUIDString(other) + ".pptx"});
}

TEST_F(LocalCacheManagerTest, ClearAllEmptiesTheCacheButLeavesTheQueueFileAndTheKey) {
    const QUuid id = QUuid::createUuid();
    cache.cachePresentation(record(id, "x"));
    const QString queueFile = dir.path() + "/Tamvelo/pending_operations.json";
    writeCacheFile(queueFile, "[]");
    cache.clearAll();
    EXPECT_FALSE(cache.loadCachedPresentation(id));
    for (const char* name : {"Presentations", "Slides", "Thumbnails", "Metadata"})
        EXPECT_TRUE(QFileInfo(root + "/" + name).isDir()) << name;
    EXPECT_TRUE(QFileInfo::exists(queueFile));
    EXPECT_EQ(keychain.itemCount(), 1);
}

TEST_F(LocalCacheManagerTest, WithoutAKeyNothingIsWrittenAndTheOlderFileStays) {
    const QUuid id = QUuid::createUuid();
    cache.cachePresentation(record(id, QStringLiteral("Old")));
    keychain.setUnavailable(true);
    LogCapture log;
    cache.cachePresentation(record(id, QStringLiteral("New")));
    cache.saveSlideImage("img", id, 1);
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Failed to encrypt presentation metadata")));
    EXPECT_FALSE(QFileInfo::exists(root + "/Slides/" + upperUUIDString(id) + "/001.enc"));
    keychain.setUnavailable(false);
    EXPECT_EQ(cache.loadCachedPresentation(id)->name, QStringLiteral("Old"));
}

TEST_F(LocalCacheManagerTest, TheSizeBoundEvictsTheLeastRecentlyUsedButNeverPinnedWork) {
    const QUuid oldest = QUuid::createUuid(), pinned = QUuid::createUuid(), recent = QUuid::createUuid();
    cache.setEvictionGuard([pinned](const QUuid& id) { return id == pinned; });
    const QByteArray image(100'000, 'i');
    for (const QUuid& id : {oldest, pinned, recent}) {
        cache.cachePresentation(record(id, "deck"));
        cache.saveSlideImage(image, id, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // distinct file times, not a timer wait
    }
    cache.loadSlideImage(oldest, 1);  // the oldest was used last
    cache.setSizeLimit(250'000);
    EXPECT_TRUE(cache.loadSlideImage(oldest, 1));
    EXPECT_TRUE(cache.loadSlideImage(pinned, 1));
    EXPECT_FALSE(cache.loadSlideImage(recent, 1));
    EXPECT_TRUE(cache.loadCachedPresentation(recent));  // the record stays listed
}

TEST(LocalCacheManagerNoRoot, EveryOperationIsHarmless) {
    MemoryKeychain keychain;
    LocalCacheManager cache(std::nullopt, keychain);
    const QUuid id = QUuid::createUuid();
    cache.cachePresentation(record(id, "x"));
    cache.saveSlideImage("i", id, 1);
    cache.cacheSourceFile(QUrl::fromLocalFile("/nonexistent/file.pdf"), id);
    EXPECT_FALSE(cache.loadCachedPresentation(id));
    EXPECT_TRUE(cache.loadAllCachedPresentations().isEmpty());
    EXPECT_TRUE(test::awaitTask(cache.loadAllSlideImages(id, {1})).empty());
    LogCapture log;
    cache.deleteCache(id);
    EXPECT_EQ(log.messages(), QStringList{"Deleted cache for presentation <private>"});
}

}  // namespace
}  // namespace tamvelo
