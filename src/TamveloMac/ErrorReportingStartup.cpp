#include "TamveloMac/ErrorReportingStartup.h"

#include "TamveloCore/PrivacyLogger.h"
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
    if (!dsn || dsn->isEmpty() || !startClient) {
        ErrorReporter::setShared(std::make_shared<NoOpErrorReporter>());
        PrivacyLogger::installErrorForwarder({});
        return false;
    }
    ErrorReporter::setShared(startClient(configureErrorReportingOptions(*dsn, environment)));
    // Reads the slot on every error, so a reporter installed later is the one that reports.
    PrivacyLogger::installErrorForwarder([](const std::exception& error, const ErrorContext& context) {
        ErrorReporter::shared()->report(error, context);
    });
    return true;
}

}  // namespace tamvelo
