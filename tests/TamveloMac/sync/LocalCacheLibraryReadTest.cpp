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

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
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

// A library opening (the read begun ahead), its fetched answer being cached and a deck's slide
// images being read all at once, on a machine whose pool has only one or two threads: each
// must finish, since nothing may wait on the pool for work queued behind itself.
class CachePoolSizeTest : public ::testing::TestWithParam<int> {};

TEST_P(CachePoolSizeTest, ReadsAndWritesFinishWhateverThePoolSize) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(GetParam());
    CacheFolder folder;

    // Gives how many records the library read and how many slides the image read answered.
    auto together = [&]() -> QCoro::Task<std::pair<qsizetype, qsizetype>> {
        QCoro::Task<> earlier = folder.cache.cachePresentations(numberedDecks(200));
        co_await earlier;
        folder.cache.prefetchAllCachedPresentations();
        QCoro::Task<> batch = folder.cache.cachePresentations(numberedDecks(200));
        QCoro::Task<std::map<qint64, CachedSlideImages>> images =
            folder.cache.loadAllSlideImages(QUuid::createUuid(), {1, 2, 3, 4, 5, 6, 7, 8});
        QCoro::Task<QList<PresentationDTO>> library = folder.cache.loadAllCachedPresentationsInBackground();
        const QList<PresentationDTO> read = co_await library;
        co_await batch;
        const std::map<qint64, CachedSlideImages> found = co_await images;
        co_return std::pair{read.size(), qsizetype(found.size())};
    };
    QEventLoop loop;
    std::optional<std::pair<qsizetype, qsizetype>> finished;
    auto run = [&]() -> QCoro::Task<> {
        QCoro::Task<std::pair<qsizetype, qsizetype>> all = together();
        const std::pair<qsizetype, qsizetype> counts = co_await all;
        finished = counts;
        loop.quit();
    };
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    QCoro::Task<> running = run();
    if (!finished) loop.exec();
    if (!finished) {
        // The pool's threads are stuck for good, and the process could not end through them.
        std::fprintf(stderr, "The cache's jobs did not finish with %d pool threads\n", GetParam());
        std::_Exit(1);
    }
    // The batch may land before, during or after the library's read.
    EXPECT_GE(finished->first, 200);
    EXPECT_LE(finished->first, 400);
    EXPECT_EQ(finished->second, 8);
    pool->setMaxThreadCount(before);
}

INSTANTIATE_TEST_SUITE_P(Threads, CachePoolSizeTest, ::testing::Values(1, 2));

// Holds a worker thread's key lookup until released, so a read can be left running while its
// manager goes; the GUI thread's lookups pass at once.
class HeldKeychain final : public Keychain {
public:
    std::optional<QByteArray> read(const QString& service, const QString& account) override {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) return store.read(service, account);
        std::unique_lock lock(m_lock);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        std::optional<QByteArray> found = store.read(service, account);
        m_workerReadEnded = true;
        m_changed.notify_all();
        return found;
    }
    void write(const QString& service, const QString& account, const QByteArray& data,
               KeychainAccessibility accessibility) override {
        store.write(service, account, data, accessibility);
    }
    void remove(const QString& service, const QString& account) override { store.remove(service, account); }

    void awaitHeldRead() {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void release() {
        std::lock_guard lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    bool workerReadEnded() {
        std::lock_guard lock(m_lock);
        return m_workerReadEnded;
    }
    void awaitWorkerReadEnded() {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_workerReadEnded; });
    }

    MemoryKeychain store;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false, m_released = false, m_workerReadEnded = false;
};

// A read still running on a worker uses the manager's keychain (and for slide images the
// manager itself), which may go right after the manager: the manager goes only once it ends.
struct LingeringReadCase {
    const char* name;
    // Leaves a read running; gives what must stay until the read ends.
    std::function<std::shared_ptr<void>(LocalCacheManager&)> begin;
};
TAMVELO_PRINT_CASE_BY_NAME(LingeringReadCase)

class LingeringReadTest : public ::testing::TestWithParam<LingeringReadCase> {};

TEST_P(LingeringReadTest, TheManagerGoesOnlyOnceItsWorkersReadsHaveEnded) {
    QTemporaryDir dir;
    HeldKeychain keychain;
    std::shared_ptr<void> keep;
    std::thread releaser;
    {
        LocalCacheManager cache(dir.path() + QStringLiteral("/Cache"), keychain);
        keep = GetParam().begin(cache);
        keychain.awaitHeldRead();
        // Late enough that a manager which does not wait is long gone.
        releaser = std::thread([&keychain] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            keychain.release();
        });
    }
    EXPECT_TRUE(keychain.workerReadEnded());
    releaser.join();
    keychain.awaitWorkerReadEnded();
    keep.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LingeringReadTest,
    ::testing::Values(LingeringReadCase{"AReadBegunAheadThatNobodyTook",
                                        [](LocalCacheManager& cache) -> std::shared_ptr<void> {
                                            cache.cachePresentation(numbered(1));
                                            cache.prefetchAllCachedPresentations();
                                            return nullptr;
                                        }},
                      LingeringReadCase{"SlideImagesWhoseCallerWaitsNoMore",
                                        [](LocalCacheManager& cache) -> std::shared_ptr<void> {
                                            const QUuid deck = QUuid::createUuid();
                                            cache.saveSlideImage("image", deck, 1);
                                            return std::make_shared<QCoro::Task<std::map<qint64, CachedSlideImages>>>(
                                                cache.loadAllSlideImages(deck, {1}));
                                        }}),
    [](const ::testing::TestParamInfo<LingeringReadCase>& info) { return std::string(info.param.name); });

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
