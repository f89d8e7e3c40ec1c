// One instance per user: a later start hands its links to the running one over a local socket.
#include "TamveloMac/app/SingleInstance.h"
#include "support/TestSupport.h"

#include "Platform/LocalPeer.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tamvelo {
namespace {

struct MessageCase {
    const char* name;
    QByteArray message;
    QStringList expected;
};
TAMVELO_PRINT_CASE_BY_NAME(MessageCase)

class SingleInstanceMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(SingleInstanceMessageTest, Decodes) {
    QStringList links;
    for (const QUrl& url : SingleInstance::decode(GetParam().message)) links.append(url.toString());
    EXPECT_EQ(links, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SingleInstanceMessageTest,
    testing::Values(MessageCase{"none", "\n", {}},
                    MessageCase{"two", "tamvelo://session/ABC234\nhttps://tamvelo.app/join/t\n\n",
                                {"tamvelo://session/ABC234", "https://tamvelo.app/join/t"}},
                    MessageCase{"relativeAndBrokenLeftOut", "just-text\nhttp://[::1\ntamvelo://pair\n\n",
                                {"tamvelo://pair"}},
                    MessageCase{"atMostSixteen", QByteArray("tamvelo://pair\n").repeated(40) + "\n",
                                QStringList(16, "tamvelo://pair")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleInstanceTest, EncodingKeepsOneLinkPerLine) {
    EXPECT_EQ(SingleInstance::encode({}), "\n");
    EXPECT_EQ(SingleInstance::encode({"tamvelo://a\nb", ""}), "tamvelo://ab\n\n");
}

TEST(SingleInstanceTest, SecondStartHandsItsLinksToTheFirst) {
    test::ScratchDir dir;
    const QString path = dir.file("instance.socket");
    SingleInstance first(path);
    ASSERT_FALSE(first.forwardOrListen({}));
    ASSERT_TRUE(first.isListening());
    // Only the owner may connect.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);

    QSignalSpy spy(&first, &SingleInstance::activated);
    SingleInstance second(path);
    // The hand-over blocks the second process, so the first answers from its event loop.
    EXPECT_TRUE(second.forwardOrListen({"tamvelo://session/ABC234"}, 3000));
    ASSERT_TRUE(spy.wait(3000));
    const auto links = spy.takeFirst().at(0).value<QList<QUrl>>();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.front(), QUrl("tamvelo://session/ABC234"));
    EXPECT_FALSE(second.isListening());
}

TEST(SingleInstanceTest, StaleSocketIsReplaced) {
    test::ScratchDir dir;
    const QString path = dir.file("instance.socket");
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(path);
    EXPECT_FALSE(instance.forwardOrListen({}, 500));
    EXPECT_TRUE(instance.isListening());
}

TEST(SingleInstanceTest, IncompleteOrOversizedMessagesAreIgnored) {
    test::ScratchDir dir;
    const QString path = dir.file("instance.socket");
    SingleInstance first(path);
    ASSERT_FALSE(first.forwardOrListen({}));
    QSignalSpy spy(&first, &SingleInstance::activated);
    for (const QByteArray& message : {QByteArray("tamvelo://pair"),  // no closing empty line
                                      QByteArray(SingleInstance::kMaxMessageBytes + 10, 'a') + "\n\n"}) {
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(message);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    // A complete message afterwards still arrives, and is the only one.
    SingleInstance later(path);
    EXPECT_TRUE(later.forwardOrListen({}));
    ASSERT_TRUE(spy.wait(3000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).value<QList<QUrl>>().isEmpty());
}

}  // namespace
}  // namespace tamvelo

namespace tamvelo {
namespace {

TEST(SingleInstancePrivacyTest, OnlyAFolderOfThisUserAloneIsTrusted) {
    test::ScratchDir dir;
    struct Case {
        const char* name;
        QFile::Permissions permissions;
        bool trusted;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const std::vector<Case> cases{{"OwnerOnly", owner, true},
                                  {"OthersMayEnter", owner | QFile::ExeOther | QFile::ReadOther, false},
                                  {"EveryoneMayWrite", owner | QFile::WriteOther | QFile::ExeOther | QFile::WriteGroup, false}};
    for (const Case& c : cases) {
        const QString folder = dir.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, c.permissions));
        EXPECT_EQ(SingleInstance::isTrustedPath(folder + "/tamvelo.socket"), c.trusted) << c.name;
    }
    ASSERT_TRUE(QFile::link(dir.file("OwnerOnly"), dir.file("link")));
    EXPECT_FALSE(SingleInstance::isTrustedPath(dir.file("link") + "/tamvelo.socket"));
    // In a shared folder the instance neither hands links over nor listens.
    SingleInstance shared(dir.file("EveryoneMayWrite") + "/tamvelo.socket");
    EXPECT_FALSE(shared.forwardOrListen({"tamvelo://session/ABC234"}, 200));
    EXPECT_FALSE(shared.isListening());
}

TEST(SingleInstancePrivacyTest, WithoutARuntimeFolderAPrivateOneIsMade) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    test::ScratchDir dir;
    const QString open = dir.file("open");
    QDir().mkpath(open);
    QFile::setPermissions(open, QFile::Permissions(0x7777));
    for (const QByteArray& value : {QByteArray(), QFile::encodeName(open)}) {
        if (value.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
        else qputenv("XDG_RUNTIME_DIR", value);
        const QString path = SingleInstance::defaultSocketPath();
        EXPECT_FALSE(path.startsWith(open)) << path.toStdString();
        EXPECT_TRUE(SingleInstance::isTrustedPath(path)) << path.toStdString();
    }
    qputenv("XDG_RUNTIME_DIR", saved);
}

// Another local user listening where the application would connect: the peer's user id gives
// it away (it takes root to become another user, so only then).
TEST(SingleInstancePrivacyTest, APeerOfAnotherUserIsRecognised) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    test::ScratchDir dir;
    QFile::setPermissions(dir.path(), QFile::Permissions(0x7711));
    const QString folder = dir.file("shared");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    const QByteArray path = QFile::encodeName(folder + "/tamvelo.socket");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The other user: listens, then reports how many bytes the first connection sent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 4) != 0) ::_exit(3);
        ::alarm(10);
        char byte = 1;
        [[maybe_unused]] auto w = ::write(ready[1], &byte, 1);
        const int connection = ::accept(server, nullptr, nullptr);
        char buffer[256];
        ssize_t total = 0, got = 0;
        while ((got = ::read(connection, buffer, sizeof buffer)) > 0) total += got;
        byte = char(total);
        w = ::write(ready[1], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1) {
        ::waitpid(child, nullptr, 0);
        GTEST_SKIP() << "the other user cannot reach the scratch folder";
    }
    SingleInstance instance(QFile::decodeName(path));
    EXPECT_FALSE(instance.forwardOrListen({"tamvelo://auth-callback?code=secret"}, 500));
    QLocalSocket probe;
    probe.connectToServer(QFile::decodeName(path));
    ASSERT_TRUE(probe.waitForConnected(3000));
    EXPECT_EQ(LocalPeer::userId(probe.socketDescriptor()), std::optional<uint>(65534));
    probe.disconnectFromServer();
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 0);  // nothing was sent to it
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace
}  // namespace tamvelo
