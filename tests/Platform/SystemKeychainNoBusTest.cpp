// The system keychain on a machine without a session bus: every call must fail at once, as a
// failure (never as success or "not found"), and nothing may land in a plain-text file.
#include "Platform/Log.h"
#include "Platform/SystemKeychain.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

TEST(SystemKeychainNoBusTest, EveryCallFailsAndNothingIsWritten) {
    if (!qgetenv("DBUS_SESSION_BUS_ADDRESS").startsWith("disabled:"))
        GTEST_SKIP() << "needs DBUS_SESSION_BUS_ADDRESS=disabled: (set by CTest) to keep off the user's keyring";

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QStringList before = filesUnder(config) + filesUnder(data);
    const QByteArray secret = "0123456789abcdef-not-for-logs";
    LogCapture capture;
    SystemKeychain keychain;

    const auto expectFailure = [&](const char* what, auto&& call) {
        try {
            call();
            ADD_FAILURE() << what << " did not fail";
        } catch (const KeychainError& error) {
            EXPECT_FALSE(error.localizedDescription().isEmpty()) << what;
            EXPECT_FALSE(error.detail().toUtf8().contains(secret)) << what;
            EXPECT_FALSE(QByteArray(error.what()).contains(secret)) << what;
        }
    };
    expectFailure("write", [&] { keychain.write("com.tamvelo.test.nobus", "user", secret); });
    // "Not found" would be a lie here: the store could not be asked at all.
    expectFailure("read", [&] { keychain.read("com.tamvelo.test.nobus", "user"); });
    expectFailure("remove", [&] { keychain.remove("com.tamvelo.test.nobus", "user"); });

    EXPECT_EQ(filesUnder(config) + filesUnder(data), before);
    for (const LogRecord& record : capture.records())
        EXPECT_FALSE(record.message.toUtf8().contains(secret)) << record.message.toStdString();
}

}  // namespace
