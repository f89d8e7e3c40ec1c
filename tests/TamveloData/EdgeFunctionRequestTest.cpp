// An edge-function call releases its reply through the event loop, never deleting it itself:
// the await resumes from a signal around the reply (inside finished() itself, depending on
// how the await is wired), where deleting the reply frees an object that may still be
// running.
#include "TamveloData/EdgeFunctionRequest.h"

#include "support/AwaitTask.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tamvelo {
namespace {

// Notes, for every reply it makes, whether the reply was destroyed while emitting finished().
class WatchingNetwork final : public QNetworkAccessManager {
public:
    int destroyed = 0;
    int destroyedWhileFinishing = 0;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, data);
        auto finishing = std::make_shared<bool>(false);
        // Connected before the caller's await, so it runs first; the queued one runs once the
        // emission is over.
        connect(reply, &QNetworkReply::finished, this, [finishing] { *finishing = true; });
        connect(reply, &QNetworkReply::finished, this, [finishing] { *finishing = false; }, Qt::QueuedConnection);
        connect(reply, &QObject::destroyed, this, [this, finishing] {
            ++destroyed;
            if (*finishing) ++destroyedWhileFinishing;
        });
        return reply;
    }
};

TEST(EdgeFunctionRequestTest, ReplyIsReleasedThroughTheEventLoop) {
    QHttpServer server;
    server.route("/functions/v1/echo", QHttpServerRequest::Method::Post,
                 [](const QHttpServerRequest& request) { return QHttpServerResponse(request.body()); });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    WatchingNetwork network;
    const QUrl backend(QStringLiteral("http://127.0.0.1:%1").arg(port));

    const EdgeFunctionResponse response = test::awaitTask(EdgeFunctionRequest::send(
        network, EdgeFunctionRequest::make(backend, "anon", "token", QStringLiteral("echo")), "{\"a\":1}"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"a\":1}");
    // The call has ended and no event has run since: the reply is still there.
    EXPECT_EQ(network.destroyed, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return network.destroyed == 1; }, 5000));
    EXPECT_EQ(network.destroyedWhileFinishing, 0);
}

}  // namespace
}  // namespace tamvelo
