#include "TamveloData/ErrorEvent.h"
#include "TamveloData/ErrorTrackingClient.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/SentryErrorReporter.h"

#include "BackendClient/BackendError.h"
#include "Platform/Log.h"

#include "DataTestSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

using test::RecordingReporter;

struct HandledCase {
    const char* name;
    std::function<void()> raise;
    bool reported;
};
TAMVELO_PRINT_CASE_BY_NAME(HandledCase)

class HandledErrorTest : public testing::TestWithParam<HandledCase> {
protected:
    void SetUp() override { ErrorReporter::setShared(reporter); }
    void TearDown() override { ErrorReporter::setShared(nullptr); }
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
};

TEST_P(HandledErrorTest, ExpectedFailuresAreDroppedTheRestPassedOn) {
    bool passedOn = false;
    try {
        GetParam().raise();
    } catch (const std::exception& error) {
        passedOn = reportHandledError(error, "sync", "upload");
    }
    EXPECT_EQ(passedOn, GetParam().reported);
    EXPECT_EQ(reporter->received.size(), GetParam().reported ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandledErrorTest,
    testing::Values(
        HandledCase{"Cancellation", [] { throw CancellationError(); }, false},
        HandledCase{"Offline", [] { throw BackendError::transport(QNetworkReply::HostNotFoundError, "no host"); }, false},
        HandledCase{"TimedOut", [] { throw BackendError::transport(QNetworkReply::TimeoutError, "slow"); }, false},
        HandledCase{"ConnectionLost",
                    [] { throw BackendError::transport(QNetworkReply::RemoteHostClosedError, "closed"); }, false},
        HandledCase{"Refused", [] { throw BackendError::transport(QNetworkReply::ConnectionRefusedError, "no"); }, false},
        HandledCase{"TransportCancelled",
                    [] { throw BackendError::transport(QNetworkReply::OperationCanceledError, "aborted"); }, false},
        HandledCase{"BadTlsIsReported", [] { throw BackendError::transport(QNetworkReply::SslHandshakeFailedError, "tls"); },
                    true},
        HandledCase{"ServerErrorIsReported", [] { throw BackendError::httpStatus(500, "{}"); }, true},
        HandledCase{"OtherErrorIsReported", [] { throw RepositoryError::unknown(); }, true}));

TEST_F(HandledErrorTest, FeatureAndOperationReplaceExtraEntriesOfTheSameKey) {
    EXPECT_TRUE(reportHandledError(RepositoryError::notFound(), "account", "delete-rejected",
                                   {{"feature", "spoofed"}, {"status", "500"}}));
    ASSERT_EQ(reporter->received.size(), 1);
    EXPECT_EQ(reporter->received[0],
              (ErrorTags{{"feature", "account"}, {"operation", "delete-rejected"}, {"status", "500"}}));
    EXPECT_EQ(reporter->typeNames, QStringList{"RepositoryError"});
}

TEST(ErrorTrackingEndpointTest, ReadsTheProjectAddress) {
    const auto endpoint = ErrorTrackingClient::Endpoint::fromDSN("https://abc123@errors.example.org/prefix/42");
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->storeURL, QUrl("https://errors.example.org/prefix/api/42/store/"));
    EXPECT_EQ(endpoint->publicKey, "abc123");
    EXPECT_FALSE(ErrorTrackingClient::Endpoint::fromDSN("https://errors.example.org/42"));  // no key
    EXPECT_FALSE(ErrorTrackingClient::Endpoint::fromDSN("ftp://k@errors.example.org/42"));
    EXPECT_FALSE(ErrorTrackingClient::Endpoint::fromDSN("https://k@errors.example.org/project"));
    EXPECT_FALSE(ErrorTrackingClient::Endpoint::fromDSN(""));
}

// A local stand-in for the error-tracking service that keeps what it receives.
class ErrorTrackingTest : public testing::Test {
protected:
    void SetUp() override {
        server.route("/api/7/store/", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest& request) {
            bodies << request.body();
            auth << request.value("X-Sentry-Auth");
            return QHttpServerResponse(QHttpServerResponder::StatusCode::Ok);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        ErrorTrackingClient::setShared(nullptr);
        ErrorReporter::setShared(nullptr);
    }
    QString dsn() const { return QStringLiteral("http://pubkey@127.0.0.1:%1/7").arg(port); }

    QHttpServer server;
    quint16 port = 0;
    QList<QByteArray> bodies;
    QList<QByteArray> auth;
};

TEST_F(ErrorTrackingTest, AnUnusableEndpointStartsNothing) {
    EXPECT_FALSE(SentryErrorReporter::startClient(QStringLiteral("https://errors.example.org/not-a-project")));
    EXPECT_FALSE(ErrorTrackingClient::shared());
}

TEST_F(ErrorTrackingTest, AReportedErrorArrivesScrubbedWithItsTags) {
    const auto reporter = SentryErrorReporter::startClient(dsn());
    ASSERT_TRUE(reporter);
    ErrorReporter::setShared(reporter);
    const QString userId = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
    ErrorTrackingClient::shared()->setUserId(userId);
    LogCapture log;

    EXPECT_TRUE(reportHandledError(
        RepositoryError::invalidData("row of a@b.io in " + userId.toUpper() + " with Bearer abc.def"), "profile",
        "upload", {{"access_token", "t"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bodies.isEmpty(); }, 10000));

    EXPECT_EQ(auth.first(), "Sentry sentry_version=7, sentry_client=tamvelo/1.0, sentry_key=pubkey");
    const QByteArray body = bodies.first();
    EXPECT_FALSE(body.contains("a@b.io"));
    EXPECT_FALSE(body.toLower().contains(userId.toUtf8()));
    EXPECT_FALSE(body.contains("abc.def"));
    const QJsonObject event = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(event["tags"].toObject(),
              (QJsonObject{{"feature", "profile"}, {"operation", "upload"}, {"access_token", "[redacted]"}}));
    EXPECT_EQ(event["exception"]["values"][0]["type"], "RepositoryError");
    EXPECT_TRUE(event["exception"]["values"][0]["value"].toString().contains("[redacted]"));
    EXPECT_FALSE(event["user"].toObject().contains("id"));
    EXPECT_EQ(event["event_id"].toString().size(), 32);
    EXPECT_EQ(log.messages("Observability"), QStringList{"Reported handled error: RepositoryError"});
}

}  // namespace
