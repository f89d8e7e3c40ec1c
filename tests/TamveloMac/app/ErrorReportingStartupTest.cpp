// Error reporting starts only with a configured endpoint; its options follow the environment.
#include "Platform/MainBundle.h"
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloData/ErrorTrackingClient.h"
#include "TamveloDomain/ErrorReporter.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/app/ErrorReportingStartup.h"
#include "TamveloMac/app/UserSession.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tamvelo {
namespace {

using Environment = SecureConfiguration::Environment;

struct OptionsCase {
    const char* name;
    Environment environment;
    bool debug;
    const char* environmentName;
    double sampleRate;
};
TAMVELO_PRINT_CASE_BY_NAME(OptionsCase)

class ErrorReportingOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(ErrorReportingOptionsTest, FollowTheEnvironment) {
    const OptionsCase& c = GetParam();
    const ErrorReportingOptions options =
        ErrorReportingStartup::configureErrorReportingOptions("https://key@errors.example/1", c.environment);
    EXPECT_EQ(options.dsn, "https://key@errors.example/1");
    EXPECT_EQ(options.debug, c.debug);
    EXPECT_EQ(options.environment, c.environmentName);
    EXPECT_DOUBLE_EQ(options.tracesSampleRate, c.sampleRate);
    EXPECT_TRUE(options.enableHangTracking);
    EXPECT_DOUBLE_EQ(options.hangThresholdSeconds, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorReportingOptionsTest,
                         testing::Values(OptionsCase{"debug", Environment::Debug, true, "debug", 1.0},
                                         OptionsCase{"release", Environment::Release, false, "release", 0.2},
                                         OptionsCase{"staging", Environment::Staging, false, "staging", 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountingReporter final : ErrorReporting {
    using ErrorReporting::report;
    int reports = 0;
    ErrorTags lastTags;
    void report(const std::exception&, const ErrorTags& tags) override {
        ++reports;
        lastTags = tags;
    }
};

class ErrorReportingStartupTest : public testing::Test {
protected:
    void TearDown() override {
        ErrorReporter::setShared(nullptr);
        PrivacyLogger::installErrorForwarder({});
    }
};

TEST_F(ErrorReportingStartupTest, WithoutEndpointNothingStartsOrIsForwarded) {
    int starts = 0;
    const bool on = ErrorReportingStartup::start(std::nullopt, Environment::Debug, [&](const auto&) {
        ++starts;
        return std::make_shared<CountingReporter>();
    });
    EXPECT_FALSE(on);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(PrivacyLogger::currentErrorForwarder());
    EXPECT_NE(dynamic_cast<NoOpErrorReporter*>(ErrorReporter::shared().get()), nullptr);
}

TEST_F(ErrorReportingStartupTest, WithEndpointLoggedErrorsReachTheCurrentReporter) {
    ErrorReportingOptions seen;
    auto started = std::make_shared<CountingReporter>();
    ASSERT_TRUE(ErrorReportingStartup::start(QString("https://key@errors.example/1"), Environment::Staging,
                                             [&](const ErrorReportingOptions& options) {
                                                 seen = options;
                                                 return started;
                                             }));
    EXPECT_EQ(seen.environment, "staging");
    EXPECT_EQ(ErrorReporter::shared(), started);

    PrivacyLogger logger("com.tamvelo", "Test");
    logger.error("failed", std::runtime_error("boom"), {{"feature", "shell"}});
    EXPECT_EQ(started->reports, 1);
    EXPECT_EQ(started->lastTags.value("feature"), "shell");

    // The forwarder reads the slot at each error: a reporter installed later receives them.
    auto later = std::make_shared<CountingReporter>();
    ErrorReporter::setShared(later);
    logger.error("failed again", std::runtime_error("boom"), {});
    EXPECT_EQ(started->reports, 1);
    EXPECT_EQ(later->reports, 1);
}

// The start-up the application runs, against a local stand-in of the error-tracking service
// named in the build configuration.
class ApplicationErrorReportingTest : public testing::Test {
protected:
    struct SignedInState final : AuthState {
        void checkSession() override {}
        void signOut() override { setUser(std::nullopt); }
        void signIn(const QString& id) { setUser(SignedInUser{id, QStringLiteral("ada@example.org"), {}}); }
    };

    void SetUp() override {
        server.route("/api/7/store/", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest& request) {
            bodies << request.body();
            return QHttpServerResponse(QHttpServerResponder::StatusCode::Ok);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
        MainBundle::setPathForTesting(bundle.path());
    }
    void TearDown() override {
        MainBundle::setPathForTesting({});
        ErrorTrackingClient::setShared(nullptr);
        ErrorReporter::setShared(nullptr);
        PrivacyLogger::installErrorForwarder({});
    }
    void configure(const QString& dsn) {
        QFile file(bundle.file("Info.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>SENTRY_DSN</key><string>" +
                   dsn.toUtf8() + "</string><key>ENVIRONMENT</key><string>staging</string></dict></plist>");
    }

    QHttpServer server;
    quint16 port = 0;
    QList<QByteArray> bodies;
    test::ScratchDir bundle;
    SignedInState auth;
};

TEST_F(ApplicationErrorReportingTest, ConfiguredEndpointReceivesLoggedErrorsScrubbed) {
    configure(QStringLiteral("http://pubkey@127.0.0.1:%1/7").arg(port));
    ASSERT_TRUE(ErrorReportingStartup::startFromConfiguration());
    UserSession session(auth, {});  // the signed-in user's owner tells the reporting
    const QString userId = QStringLiteral("6f1c2a9e-55b1-4d0c-9a77-0e2f4a6b8c11");
    auth.signIn(userId);

    PrivacyLogger(QStringLiteral("com.tamvelo"), QStringLiteral("Test"))
        .error(QStringLiteral("Saving failed"),
               std::runtime_error(("no profile row for " + userId + " (ada@example.org)").toStdString()),
               {{QStringLiteral("feature"), QStringLiteral("profile")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bodies.isEmpty(); }, 10000));

    const QByteArray body = bodies.first();
    EXPECT_FALSE(body.toLower().contains(userId.toUtf8())) << body.toStdString();
    EXPECT_FALSE(body.contains("ada@example.org")) << body.toStdString();
    const QJsonObject event = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(event[QStringLiteral("tags")].toObject()[QStringLiteral("feature")].toString(), QStringLiteral("profile"));
    EXPECT_TRUE(event[QStringLiteral("exception")][QStringLiteral("values")][0][QStringLiteral("value")]
                    .toString()
                    .contains(QStringLiteral("[redacted]")));
}

TEST_F(ApplicationErrorReportingTest, WithoutAnEndpointNothingIsSent) {
    configure(QString());
    EXPECT_FALSE(ErrorReportingStartup::startFromConfiguration());
    UserSession session(auth, {});  // the signed-in user's owner tells the reporting
    auth.signIn(QStringLiteral("6f1c2a9e-55b1-4d0c-9a77-0e2f4a6b8c11"));
    EXPECT_FALSE(ErrorTrackingClient::shared());
    EXPECT_FALSE(PrivacyLogger::currentErrorForwarder());

    PrivacyLogger(QStringLiteral("com.tamvelo"), QStringLiteral("Test"))
        .error(QStringLiteral("Saving failed"), std::runtime_error("boom"), {});
    ErrorReporter::shared()->report(std::runtime_error("boom"), {});
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bodies.isEmpty());
}

}  // namespace
}  // namespace tamvelo
