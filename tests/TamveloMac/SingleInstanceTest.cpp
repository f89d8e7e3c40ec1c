// One instance per user: a later start hands its links to the running one over a local socket.
#include "TamveloMac/SingleInstance.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <gtest/gtest.h>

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
