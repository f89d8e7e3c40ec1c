// The cache key in the keychain: made once, even when two first uses race; never replaced
// when the keychain cannot answer; a deleted key orphans what it sealed.
#include "Platform/Keychain.h"
#include "Platform/Log.h"
#include "Platform/MemoryKeychain.h"
#include "TamveloMac/sync/CacheEncryption.h"

#include <QMutex>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tamvelo {
namespace {

const QString kService = QString::fromLatin1(CacheEncryption::kService);
const QString kAccount = QString::fromLatin1(CacheEncryption::kAccount);

// A keychain whose every read first waits until all racing threads have read, so both see
// "no item" unless creation is serialised; counts the writes.
class RacingKeychain final : public Keychain {
public:
    std::optional<QByteArray> read(const QString& s, const QString& a) override {
        const int n = ++reads;
        if (n <= 2)
            while (reads.load() < 2) std::this_thread::yield();
        return inner.read(s, a);
    }
    void write(const QString& s, const QString& a, const QByteArray& d, KeychainAccessibility access) override {
        ++writes;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the window between read and write
        inner.write(s, a, d, access);
    }
    void remove(const QString& s, const QString& a) override { inner.remove(s, a); }
    MemoryKeychain inner;
    std::atomic<int> reads{0};
    std::atomic<int> writes{0};
};

TEST(CacheEncryption, TwoFirstUsesRacingMakeOneKeyAndBothBoxesOpen) {
    RacingKeychain keychain;
    const CacheEncryption encryption(keychain);
    std::optional<QByteArray> boxA, boxB;
    std::thread a([&] { boxA = encryption.encrypt("from the main thread"); });
    std::thread b([&] { boxB = encryption.encrypt("from a slide read"); });
    a.join();
    b.join();
    EXPECT_EQ(keychain.writes.load(), 1);
    ASSERT_TRUE(boxA && boxB);
    EXPECT_EQ(encryption.decrypt(*boxA), QByteArray("from the main thread"));
    EXPECT_EQ(encryption.decrypt(*boxB), QByteArray("from a slide read"));
}

TEST(CacheEncryption, FirstSealStoresOneKeyThatLaterCallsReuse) {
    MemoryKeychain keychain;
    const CacheEncryption encryption(keychain);
    LogCapture log;
    const auto box = encryption.encrypt("record");
    ASSERT_TRUE(box);
    EXPECT_EQ(encryption.decrypt(*box), QByteArray("record"));
    EXPECT_EQ(keychain.itemCount(), 1);
    EXPECT_EQ(keychain.read(kService, kAccount)->size(), 32);
    EXPECT_EQ(log.messages(QStringLiteral("CacheEncryption")).count(QStringLiteral("Generated and stored new cache encryption key")), 1);
}

TEST(CacheEncryption, UnreachableKeychainNeverMakesANewKeyAndFailsVisibly) {
    MemoryKeychain keychain;
    const CacheEncryption encryption(keychain);
    const auto box = encryption.encrypt("sealed before the lock");
    const QByteArray key = *keychain.read(kService, kAccount);
    keychain.setUnavailable(true);
    LogCapture log;
    EXPECT_FALSE(encryption.encrypt("x"));
    EXPECT_FALSE(encryption.decrypt(*box));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Keychain query failed: 5")));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Failed to get encryption key")));
    keychain.setUnavailable(false);
    EXPECT_EQ(*keychain.read(kService, kAccount), key);  // the old key survived the outage
    EXPECT_EQ(encryption.decrypt(*box), QByteArray("sealed before the lock"));
}

TEST(CacheEncryption, ADeletedKeyIsReplacedAndOldBoxesNoLongerOpen) {
    MemoryKeychain keychain;
    const CacheEncryption encryption(keychain);
    const auto box = encryption.encrypt("old");
    keychain.remove(kService, kAccount);
    LogCapture log;
    EXPECT_FALSE(encryption.decrypt(*box));
    const QStringList lines = log.messages(QStringLiteral("CacheEncryption"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Generated and stored new cache encryption key")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Decryption failed: <private>")));
}

}  // namespace
}  // namespace tamvelo
