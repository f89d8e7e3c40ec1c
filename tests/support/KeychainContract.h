#pragma once
// What every Keychain must do, run against each implementation: the in-memory store and the
// real Secret Service. Instantiate with
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, KeychainContract, SomeKeychainType);
#include <gtest/gtest.h>

#include <QString>
#include <thread>
#include <vector>

#include "Platform/Keychain.h"

namespace tamvelo::test {

template <typename K>
class KeychainContract : public testing::Test {
protected:
    // A service of this test alone, so runs against a shared store never see each other.
    QString service(const char* suffix = "") const {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        return QStringLiteral("com.tamvelo.test.%1.%2%3")
            .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()),
                 QString::fromUtf8(suffix));
    }
    K keychain;
};

TYPED_TEST_SUITE_P(KeychainContract);

TYPED_TEST_P(KeychainContract, MissingItemIsNotFound) {
    EXPECT_EQ(this->keychain.read(this->service(), "nobody"), std::nullopt);
}

TYPED_TEST_P(KeychainContract, BinaryDataRoundTrips) {
    const QByteArray secret = QByteArray::fromHex("00ff10200000017f80feff00") + QByteArray(40, '\0');
    this->keychain.write(this->service(), "user-1", secret);
    EXPECT_EQ(this->keychain.read(this->service(), "user-1"), secret);
}

TYPED_TEST_P(KeychainContract, EmptyDataIsAnItem) {
    this->keychain.write(this->service(), "user-1", QByteArray());
    const auto read = this->keychain.read(this->service(), "user-1");
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isEmpty());
}

TYPED_TEST_P(KeychainContract, WriteReplacesExistingItem) {
    this->keychain.write(this->service(), "user-1", "first");
    this->keychain.write(this->service(), "user-1", "second",
                         KeychainAccessibility::AfterFirstUnlock);
    EXPECT_EQ(this->keychain.read(this->service(), "user-1"), QByteArray("second"));
}

TYPED_TEST_P(KeychainContract, RemoveDeletesOnlyThatItem) {
    this->keychain.write(this->service(), "user-1", "one");
    this->keychain.write(this->service(), "user-2", "two");
    this->keychain.remove(this->service(), "user-1");
    EXPECT_EQ(this->keychain.read(this->service(), "user-1"), std::nullopt);
    EXPECT_EQ(this->keychain.read(this->service(), "user-2"), QByteArray("two"));
    // Deleting what is not there is no failure.
    EXPECT_NO_THROW(this->keychain.remove(this->service(), "user-1"));
    EXPECT_NO_THROW(this->keychain.remove(this->service(), "never-written"));
}

TYPED_TEST_P(KeychainContract, ItemsAreKeyedByServiceAndAccount) {
    this->keychain.write(this->service(".a"), "same", "in a");
    this->keychain.write(this->service(".b"), "same", "in b");
    this->keychain.write(this->service(".a"), "other", "other in a");
    EXPECT_EQ(this->keychain.read(this->service(".a"), "same"), QByteArray("in a"));
    EXPECT_EQ(this->keychain.read(this->service(".b"), "same"), QByteArray("in b"));
    EXPECT_EQ(this->keychain.read(this->service(".a"), "other"), QByteArray("other in a"));
    EXPECT_EQ(this->keychain.read(this->service(".b"), "other"), std::nullopt);
}

TYPED_TEST_P(KeychainContract, WorkerThreadsCanCallAtOnce) {
    constexpr int threads = 4;
    std::vector<std::thread> workers;
    std::vector<int> failures(threads, 0);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this, t, &failures] {
            const QString account = QStringLiteral("worker-%1").arg(t);
            for (int round = 0; round < 3; ++round) {
                const QByteArray value = QByteArray::number(t * 100 + round);
                try {
                    this->keychain.write(this->service(), account, value);
                    if (this->keychain.read(this->service(), account) != value) ++failures[t];
                } catch (const std::exception&) {
                    ++failures[t];
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(failures[t], 0) << "worker " << t;
        EXPECT_EQ(this->keychain.read(this->service(), QStringLiteral("worker-%1").arg(t)),
                  QByteArray::number(t * 100 + 2));
    }
}

REGISTER_TYPED_TEST_SUITE_P(KeychainContract, MissingItemIsNotFound, BinaryDataRoundTrips, EmptyDataIsAnItem,
                            WriteReplacesExistingItem, RemoveDeletesOnlyThatItem, ItemsAreKeyedByServiceAndAccount,
                            WorkerThreadsCanCallAtOnce);

}  // namespace tamvelo::test
