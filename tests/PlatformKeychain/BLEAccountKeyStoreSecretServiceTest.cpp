// The per-account Bluetooth key store and its provisioner over the real Secret Service that
// CTest starts for this program: the key a user's devices pair with survives as the keychain
// keeps it, byte for byte, and the offline fallback reads it back from there.
#include "Platform/Crypto.h"
#include "Platform/SystemKeychain.h"
#include "TamveloBluetooth/BLEAccountKeyStore.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"

#include <QCoroTask>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct NetworkDown : std::exception {};

TEST(BLEAccountKeyStoreSecretServiceTest, KeyIsKeptLoadedReplacedAndRemoved) {
    const QString user = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Zero bytes inside: a key is binary, not text.
    const QByteArray keyA = QByteArray(4, '\0') + Crypto::randomBytes(28);
    const QByteArray keyB = Crypto::randomBytes(32);
    SystemKeychain keychain;

    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), std::nullopt);
    ASSERT_TRUE(BLEAccountKeyStore::save(keychain, keyA, user));
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), keyA);
    ASSERT_TRUE(BLEAccountKeyStore::save(keychain, keyB, user));
    // Another connection to the service sees the one replaced item.
    SystemKeychain other;
    EXPECT_EQ(BLEAccountKeyStore::load(other, user), keyB);
    EXPECT_EQ(other.read(QString::fromLatin1(BLEAccountKeyStore::service), user), keyB);

    BLEAccountKeyStore::remove(keychain, user);
    EXPECT_EQ(BLEAccountKeyStore::load(other, user), std::nullopt);
}

TEST(BLEAccountKeyStoreSecretServiceTest, ProvisionedKeyServesTheOfflineFallback) {
    const QString user = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray key = Crypto::randomBytes(32);
    SystemKeychain keychain;
    const BLEAccountSecretProvisioner online([key]() -> QCoro::Task<QByteArray> { co_return key; }, keychain);
    EXPECT_EQ(QCoro::waitFor(online.resolve(user)), key);

    SystemKeychain later;
    const BLEAccountSecretProvisioner offline(
        []() -> QCoro::Task<QByteArray> {
            throw NetworkDown();
            co_return QByteArray();
        },
        later);
    EXPECT_EQ(QCoro::waitFor(offline.resolve(user)), key);
    BLEAccountKeyStore::remove(later, user);
}

}  // namespace
