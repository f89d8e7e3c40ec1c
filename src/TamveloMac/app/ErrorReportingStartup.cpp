#include "TamveloMac/app/ErrorReportingStartup.h"

#include "TamveloCore/PrivacyLogger.h"
#include "TamveloData/ErrorTrackingClient.h"
#include "TamveloData/SentryErrorReporter.h"
#include "TamveloDomain/ErrorReporter.h"

namespace tamvelo {

ErrorReportingOptions ErrorReportingStartup::configureErrorReportingOptions(
    const QString& dsn, SecureConfiguration::Environment environment) {
    const bool debug = environment == SecureConfiguration::Environment::Debug;
    ErrorReportingOptions options;
    options.dsn = dsn;
    options.debug = debug;
    options.environment = SecureConfiguration::rawValue(environment);
    options.tracesSampleRate = debug ? 1.0 : 0.2;
    options.enableHangTracking = true;
    options.hangThresholdSeconds = 2.0;
    return options;
}

bool ErrorReportingStartup::start(const std::optional<QString>& dsn, SecureConfiguration::Environment environment,
                                  const ErrorReportingClientStarter& startClient) {
    std::shared_ptr<ErrorReporting> reporter;
    if (dsn && !dsn->isEmpty() && startClient) reporter = startClient(configureErrorReportingOptions(*dsn, environment));
    if (!reporter) {
        ErrorReporter::setShared(std::make_shared<NoOpErrorReporter>());
        PrivacyLogger::installErrorForwarder({});
        return false;
    }
    ErrorReporter::setShared(std::move(reporter));
    // Reads the slot on every error, so a reporter installed later is the one that reports.
    PrivacyLogger::installErrorForwarder([](const std::exception& error, const ErrorContext& context) {
        ErrorReporter::shared()->report(error, context);
    });
    return true;
}

bool ErrorReportingStartup::startFromConfiguration() {
    return start(SecureConfiguration::sentryDSN(), SecureConfiguration::environment(), &startErrorTrackingClient);
}

std::shared_ptr<ErrorReporting> ErrorReportingStartup::startErrorTrackingClient(const ErrorReportingOptions& options) {
    return SentryErrorReporter::startClient(options.dsn);
}

void ErrorReportingStartup::tellSignedInUser(const QString& userId) {
    if (const auto client = ErrorTrackingClient::shared())
        client->setUserId(userId.isEmpty() ? std::nullopt : std::optional<QString>(userId));
}

}  // namespace tamvelo
