// The whole library in and out of the local cache at once: thousands of records with one key
// lookup, read off the GUI thread; unreadable and older files; batch writes against the GUI
// thread's own writes, deletions and clearing.
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "Platform/MemoryKeychain.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sync/CacheEncryption.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "support/AwaitTask.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

// Counts the reads that reach the store: each is a D-Bus round trip in the application.
class CountingKeychain final : public Keychain {
public:
    std::optional<QByteArray> read(const QString& service, const QString& account) override {
        ++reads;
        return store.read(service, account);
    }
    void write(const QString& service, const QString& account, const QByteArray& data,
               KeychainAccessibility accessibility) override {
        store.write(service, account, data, accessibility);
    }
    void remove(const QString& service, const QString& account) override { store.remove(service, account); }

    MemoryKeychain store;
    std::atomic<int> reads{0};
};

PresentationDTO numbered(int n) {
    PresentationDTO p;
    p.id = QUuid::createUuid();
    p.userId = QUuid::createUuid();
    p.name = QStringLiteral("Deck %1").arg(n);
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    p.createdAt = p.updatedAt = base;
    p.lastAccessedAt = base.addSecs(-n);  // deck 1 is the most recent
    return p;
}

QList<PresentationDTO> numberedDecks(int count) {
    QList<PresentationDTO> decks;
    for (int n = 1; n <= count; ++n) decks << numbered(n);
    return decks;
}

QStringList cachedNamesOf(const QList<PresentationDTO>& records) {
    QStringList names;
    for (const PresentationDTO& p : records) names << p.name;
    return names;
}

void writeRawFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct CacheFolder {
    QTemporaryDir dir;
    CountingKeychain keychain;
    QString root = dir.path() + QStringLiteral("/Tamvelo/Cache");
    LocalCacheManager cache{root, keychain};
    QString metadata(const QString& name) const { return root + QStringLiteral("/Metadata/") + name; }
};

// What lies in "Metadata" before the read, what the library then holds, and what the log says.
struct ReadCase {
    const char* name;
    std::function<void(CacheFolder&)> prepare;
    QStringList expectedNames;
    QString expectedLog;  // empty: none asked for
    int keyReads = 1;     // at most; a key that is gone is looked up again before a new one is made
};

class LibraryReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LibraryReadTest, TheBackgroundReadGivesWhatTheCacheHoldsWithOneKeyLookup) {
    const ReadCase& c = GetParam();
    CacheFolder folder;
    c.prepare(folder);
    folder.keychain.reads = 0;
    LogCapture log;
    const QList<PresentationDTO> read = test::awaitTask(folder.cache.loadAllCachedPresentationsInBackground());
    EXPECT_LE(folder.keychain.reads.load(), c.keyReads);
    EXPECT_EQ(cachedNamesOf(read), c.expectedNames);
    if (!c.expectedLog.isEmpty()) {
        EXPECT_TRUE(log.messages().contains(c.expectedLog)) << log.messages().join('\n').toStdString();
    }
    EXPECT_EQ(cachedNamesOf(folder.cache.loadAllCachedPresentations()), c.expectedNames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryReadTest,
    ::testing::Values(
        ReadCase{"EmptyFolder", [](CacheFolder&) {}, {}, {}},
        ReadCase{"GarbageSealedFile",
                 [](CacheFolder& f) {
                     f.cache.encryption().encryptionKey();
                     writeRawFile(f.metadata(upperUUIDString(QUuid::createUuid()) + ".enc"), QByteArray(200, 'g'));
                 },
                 {}, QStringLiteral("Decryption failed: <private>")},
        ReadCase{"TruncatedSealedFile",
                 [](CacheFolder& f) {
                     f.cache.encryption().encryptionKey();
                     writeRawFile(f.metadata(upperUUIDString(QUuid::createUuid()) + ".enc"), QByteArray(27, 't'));
                 },
                 {}, QStringLiteral("Decryption failed: <private>")},
        ReadCase{"SealedUnderAKeyThatIsGone",
                 [](CacheFolder& f) {
                     f.cache.cachePresentation(numbered(1));
                     f.keychain.store.remove(QString::fromLatin1(CacheEncryption::kService),
                                             QString::fromLatin1(CacheEncryption::kAccount));
                 },
                 {}, QStringLiteral("Decryption failed: <private>"), 2},
        ReadCase{"SealedJSONThatIsNoRecord",
                 [](CacheFolder& f) {
                     writeRawFile(f.metadata(upperUUIDString(QUuid::createUuid()) + ".enc"),
                               *f.cache.encryption().encrypt("{\"not\": \"a presentation\"}"));
                     f.cache.cachePresentation(numbered(2));
                 },
                 {"Deck 2"}, {}},
        ReadCase{"PlainFilesOfTheOlderCacheForm",
                 [](CacheFolder& f) {
                     const PresentationDTO old = numbered(3);
                     writeRawFile(f.metadata(upperUUIDString(old.id) + ".json"), sharedJSONEncoder().encode(old));
                     writeRawFile(f.metadata(upperUUIDString(QUuid::createUuid()) + ".json"), "{ broken");
                     f.cache.cachePresentation(numbered(1));
                 },
                 {"Deck 1", "Deck 3"}, {}},
        ReadCase{"ManyRecordsMostRecentFirst",
                 [](CacheFolder& f) { test::awaitTask(f.cache.cachePresentations(numberedDecks(1500))); },
                 cachedNamesOf(numberedDecks(1500)), {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A read begun ahead (while the window is being made) and what changes before the library
// asks for its records: the library must get what the cache holds when it asks.
struct AheadCase {
    const char* name;
    std::function<void(CacheFolder&, const QList<PresentationDTO>&)> meanwhile;
    QStringList expectedNames;
};
TAMVELO_PRINT_CASE_BY_NAME(AheadCase)

class ReadAheadTest : public ::testing::TestWithParam<AheadCase> {};

TEST_P(ReadAheadTest, TheLibraryGetsWhatTheCacheHoldsWhenItAsks) {
    const AheadCase& c = GetParam();
    CacheFolder folder;
    const QList<PresentationDTO> decks = numberedDecks(3);
    test::awaitTask(folder.cache.cachePresentations(decks));
    folder.cache.prefetchAllCachedPresentations();
    c.meanwhile(folder, decks);
    EXPECT_EQ(cachedNamesOf(test::awaitTask(folder.cache.loadAllCachedPresentationsInBackground())), c.expectedNames);
    // The read ahead serves once: the next read finds a record added since.
    PresentationDTO later = numbered(0);
    later.name = QStringLiteral("Added later");
    writeRawFile(folder.metadata(upperUUIDString(later.id) + ".enc"), *folder.cache.encryption().encrypt(sharedJSONEncoder().encode(later)));
    EXPECT_EQ(cachedNamesOf(test::awaitTask(folder.cache.loadAllCachedPresentationsInBackground())),
              QStringList{"Added later"} + c.expectedNames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAheadTest,
    ::testing::Values(
        AheadCase{"NothingChanged", [](CacheFolder&, const QList<PresentationDTO>&) {}, {"Deck 1", "Deck 2", "Deck 3"}},
        AheadCase{"ARecordRenamed",
                  [](CacheFolder& f, const QList<PresentationDTO>& decks) {
                      PresentationDTO renamed = decks[1];
                      renamed.name = QStringLiteral("Renamed");
                      f.cache.cachePresentation(renamed);
                  },
                  {"Deck 1", "Renamed", "Deck 3"}},
        AheadCase{"ARecordDeleted",
                  [](CacheFolder& f, const QList<PresentationDTO>& decks) { f.cache.deleteCache(decks[0].id); },
                  {"Deck 2", "Deck 3"}},
        AheadCase{"TheCacheCleared", [](CacheFolder& f, const QList<PresentationDTO>&) { f.cache.clearAll(); }, {}},
        AheadCase{"ABatchWritten",
                  [](CacheFolder& f, const QList<PresentationDTO>&) {
                      PresentationDTO fetched = numbered(4);
                      fetched.name = QStringLiteral("Fetched");
                      test::awaitTask(f.cache.cachePresentations({fetched}));
                  },
                  {"Deck 1", "Deck 2", "Deck 3", "Fetched"}}),
    [](const ::testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.name); });

TEST(LocalCacheBatchWriteTest, ABatchLooksUpTheKeyOnceAndWritesEveryRecordSealed) {
    CacheFolder folder;
    folder.cache.encryption().encryptionKey();
    folder.keychain.reads = 0;
    const QList<PresentationDTO> decks = numberedDecks(3000);
    test::awaitTask(folder.cache.cachePresentations(decks));
    EXPECT_EQ(folder.keychain.reads.load(), 1);
    EXPECT_EQ(QDir(folder.root + "/Metadata").entryList(QDir::Files).size(), 3000);
    QFile sample(folder.metadata(upperUUIDString(decks[42].id) + ".enc"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    EXPECT_FALSE(sample.readAll().contains("Deck 43"));
    EXPECT_EQ(folder.cache.loadCachedPresentation(decks[42].id)->name, QStringLiteral("Deck 43"));
}

TEST(LocalCacheBatchWriteTest, WritesAndDeletionsMadeMeanwhileWinAndClearingStopsTheBatch) {
    CacheFolder folder;
    QList<PresentationDTO> decks = numberedDecks(3000);
    // The batch starts on worker threads; the GUI thread then renames one record and deletes
    // another while it runs. Whichever comes first, the direct change must stand.
    QCoro::Task<> batch = folder.cache.cachePresentations(decks);
    PresentationDTO renamed = decks.last();
    renamed.name = QStringLiteral("Renamed meanwhile");
    folder.cache.cachePresentation(renamed);
    folder.cache.deleteCache(decks[decks.size() - 2].id);
    test::awaitTask(std::move(batch));
    EXPECT_EQ(folder.cache.loadCachedPresentation(renamed.id)->name, QStringLiteral("Renamed meanwhile"));
    EXPECT_FALSE(folder.cache.loadCachedPresentation(decks[decks.size() - 2].id));

    // Signing out clears the cache: nothing of the batch may come back afterwards.
    QCoro::Task<> late = folder.cache.cachePresentations(numberedDecks(3000));
    folder.cache.clearAll();
    test::awaitTask(std::move(late));
    EXPECT_TRUE(folder.cache.loadAllCachedPresentations().isEmpty());
}

TEST(LocalCacheBatchWriteTest, WithoutAKeyTheBatchWritesNothingAndSaysSo) {
    CacheFolder folder;
    folder.keychain.store.setUnavailable(true);
    LogCapture log;
    test::awaitTask(folder.cache.cachePresentations(numberedDecks(10)));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Failed to encrypt presentation metadata")));
    folder.keychain.store.setUnavailable(false);
    EXPECT_TRUE(folder.cache.loadAllCachedPresentations().isEmpty());
}

}  // namespace
}  // namespace tamvelo
