// The system keychain against the Secret Service that CTest starts for this program.
#include "Platform/Crypto.h"
#include "Platform/SystemKeychain.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/KeychainContract.h"

using namespace tamvelo;

namespace tamvelo::test {
INSTANTIATE_TYPED_TEST_SUITE_P(SecretService, KeychainContract, SystemKeychain);
}

namespace {

TEST(SystemKeychainTest, RunsUnderAPrivateSessionBus) {
    // Guards against running these tests on someone's desktop keyring by accident.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(bus.isEmpty());
    ASSERT_FALSE(bus.startsWith("disabled:")) << "run through tests/support/with-keyring.sh";
}

TEST(SystemKeychainTest, AnotherInstanceSeesTheSameItems) {
    const QByteArray secret = Crypto::randomBytes(32);
    SystemKeychain().write("com.tamvelo.test.shared", "user-42", secret);
    EXPECT_EQ(SystemKeychain().read("com.tamvelo.test.shared", "user-42"), secret);
    SystemKeychain().remove("com.tamvelo.test.shared", "user-42");
    EXPECT_EQ(SystemKeychain().read("com.tamvelo.test.shared", "user-42"), std::nullopt);
}

TEST(SystemKeychainTest, NothingGoesToPlainTextFiles) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    SystemKeychain().write("com.tamvelo.test.plain", "user", "secret-bytes");
    QDirIterator it(config, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) ADD_FAILURE() << "file written: " << it.next().toStdString();
}

TEST(SystemKeychainTest, MainThreadCallDoesNotRunOtherEvents) {
    // The caller waits without spinning its own event loop, so nothing queued on the main
    // thread runs in the middle of a keychain call.
    bool ran = false;
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    SystemKeychain().write("com.tamvelo.test.reentry", "user", "value");
    EXPECT_EQ(SystemKeychain().read("com.tamvelo.test.reentry", "user"), QByteArray("value"));
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

}  // namespace
