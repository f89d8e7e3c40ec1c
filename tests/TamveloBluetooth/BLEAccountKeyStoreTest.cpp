#include <gtest/gtest.h>

#include <QCoroTask>

#include "Platform/Log.h"
#include "Platform/MemoryKeychain.h"
#include "TamveloBluetooth/BLEAccountKeyStore.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloCore/BLEAccountSecretInvalidResponseError.h"

using namespace tamvelo;

namespace {
const QString user = QStringLiteral("user-42");
const QByteArray keyA(32, 'a');
const QByteArray keyB(32, 'b');

struct NetworkDown : std::exception {};

BLEAccountSecretProvisioner::Fetch answering(QByteArray data) {
    return [data]() -> QCoro::Task<QByteArray> { co_return data; };
}
template <typename E>
BLEAccountSecretProvisioner::Fetch failing() {
    return []() -> QCoro::Task<QByteArray> {
        throw E();
        co_return QByteArray();
    };
}

// Waiting on a task that throws does not return with this QCoro version, so the exception is
// carried out of the task as a value and rethrown here.
template <typename T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> capture(QCoro::Task<T> task) {
    try {
        co_return std::make_pair(std::optional<T>(co_await std::move(task)), std::exception_ptr());
    } catch (...) {
        co_return std::make_pair(std::optional<T>(), std::current_exception());
    }
}

template <typename T>
T run(QCoro::Task<T> task) {
    auto [value, error] = QCoro::waitFor(capture(std::move(task)));
    if (error) std::rethrow_exception(error);
    return std::move(*value);
}

BLEAccountSecretError::Kind resolveError(const BLEAccountSecretProvisioner& p, const QString& id) {
    try {
        run(p.resolve(id));
    } catch (const BLEAccountSecretError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "resolved";
    return BLEAccountSecretError::Kind::unavailable;
}
}  // namespace

TEST(BLEAccountKeyStore, SaveLoadDelete) {
    LogCapture logs;
    MemoryKeychain keychain;
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, QString()), std::nullopt);
    EXPECT_FALSE(BLEAccountKeyStore::save(keychain, keyA, QString()));
    EXPECT_TRUE(logs.messages(QStringLiteral("AccountKey")).contains(QStringLiteral("Refusing to cache malformed BLE account key")));
    EXPECT_TRUE(BLEAccountKeyStore::save(keychain, keyA, user));
    for (int n : {31, 33, 0}) EXPECT_FALSE(BLEAccountKeyStore::save(keychain, QByteArray(n, 'z'), user));
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), keyA);
    EXPECT_TRUE(BLEAccountKeyStore::save(keychain, keyB, user));
    EXPECT_EQ(keychain.itemCount(), 1);
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), keyB);
    EXPECT_EQ(keychain.read(QStringLiteral("com.tamvelo.ble.accountkey"), user), keyB);

    keychain.write(QStringLiteral("com.tamvelo.ble.accountkey"), QStringLiteral("short"), QByteArray(5, 'x'));
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, QStringLiteral("short")), std::nullopt);
    EXPECT_TRUE(keychain.read(QStringLiteral("com.tamvelo.ble.accountkey"), QStringLiteral("short")));

    keychain.setUnavailable(true);
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), std::nullopt);
    EXPECT_FALSE(BLEAccountKeyStore::save(keychain, keyA, user));
    BLEAccountKeyStore::remove(keychain, user);  // reports nothing
    keychain.setUnavailable(false);
    BLEAccountKeyStore::remove(keychain, user);
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), std::nullopt);
    for (const QString& line : logs.messages()) EXPECT_FALSE(line.contains(QLatin1String("aaaa")));
}

TEST(BLEAccountSecretProvisioner, FetchStoresAndOfflineFallsBack) {
    MemoryKeychain keychain;
    EXPECT_EQ(run(BLEAccountSecretProvisioner(answering(keyA), keychain).resolve(user)), keyA);
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), keyA);
    EXPECT_EQ(run(BLEAccountSecretProvisioner(failing<NetworkDown>(), keychain).resolve(user)), keyA);
    EXPECT_EQ(resolveError(BLEAccountSecretProvisioner(failing<NetworkDown>(), keychain), QStringLiteral("fresh")),
              BLEAccountSecretError::Kind::unavailable);
}

TEST(BLEAccountSecretProvisioner, BadAnswersNeverFallBack) {
    MemoryKeychain keychain;
    BLEAccountKeyStore::save(keychain, keyA, user);
    EXPECT_EQ(resolveError(BLEAccountSecretProvisioner(failing<BLEAccountSecretInvalidResponseError>(), keychain), user),
              BLEAccountSecretError::Kind::invalidServerResponse);
    try {
        run(BLEAccountSecretProvisioner(answering(QByteArray(16, 'x')), keychain).resolve(user));
        ADD_FAILURE();
    } catch (const BLEAccountSecretError& e) {
        EXPECT_EQ(e, BLEAccountSecretError::invalidKeyLength(16));
    }
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), keyA);
    EXPECT_EQ(run(BLEAccountSecretProvisioner(answering(QByteArray(16, 'x')), keychain).resolveIfAvailable(user)),
              std::nullopt);
}

TEST(BLEAccountSecretProvisioner, CancellationStoresNothing) {
    MemoryKeychain keychain;
    BLEAccountKeyStore::save(keychain, keyA, user);
    BLEAccountSecretProvisioner p(answering(keyB), keychain);
    EXPECT_THROW(run(p.resolve(user, [] { return true; })), CancellationError);
    EXPECT_EQ(BLEAccountKeyStore::load(keychain, user), keyA);
    BLEAccountSecretProvisioner offline(failing<NetworkDown>(), keychain);
    EXPECT_THROW(run(offline.resolve(user, [] { return true; })), CancellationError);
}

TEST(BLEAccountSecretProvisioner, EmptyUserIdStillReturnsAGoodFetch) {
    LogCapture logs;
    MemoryKeychain keychain;
    EXPECT_EQ(run(BLEAccountSecretProvisioner(answering(keyA), keychain).resolve(QString())), keyA);
    EXPECT_EQ(keychain.itemCount(), 0);
    EXPECT_TRUE(logs.messages().contains(QStringLiteral("Refusing to cache malformed BLE account key")));
    EXPECT_EQ(resolveError(BLEAccountSecretProvisioner(failing<NetworkDown>(), keychain), QString()),
              BLEAccountSecretError::Kind::unavailable);
}
