#include "Platform/MemoryKeychain.h"

#include <gtest/gtest.h>

#include "support/KeychainContract.h"

using namespace tamvelo;

namespace tamvelo::test {
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, KeychainContract, MemoryKeychain);
}

namespace {

TEST(MemoryKeychainTest, UnavailableStoreFailsAndKeepsItems) {
    MemoryKeychain keychain;
    keychain.write("svc", "user", "kept");
    keychain.setUnavailable(true);
    const auto expectUnavailable = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const KeychainError& error) {
            EXPECT_EQ(error.code(), KeychainError::Code::NoBackendAvailable);
        }
    };
    expectUnavailable([&] { keychain.read("svc", "user"); });
    expectUnavailable([&] { keychain.write("svc", "user", "replaced"); });
    expectUnavailable([&] { keychain.remove("svc", "user"); });
    keychain.setUnavailable(false);
    EXPECT_EQ(keychain.read("svc", "user"), QByteArray("kept"));
    EXPECT_EQ(keychain.itemCount(), 1);
}

}  // namespace
