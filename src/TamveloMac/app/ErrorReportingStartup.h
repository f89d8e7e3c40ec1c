#pragma once
// Turns error reporting on at start-up only when the build names a reporting endpoint: then
// the error-tracking client starts with its options, its reporter becomes the process-wide
// one, and errors logged through PrivacyLogger reach whatever reporter is installed at that
// moment. Without an endpoint the do-nothing reporter stays and nothing is forwarded.
#include "TamveloCore/SecureConfiguration.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tamvelo {

class ErrorReporting;

struct ErrorReportingOptions {
    QString dsn;
    bool debug = false;
    QString environment;  // "debug", "release" or "staging"
    double tracesSampleRate = 0;
    bool enableHangTracking = true;
    double hangThresholdSeconds = 2.0;
    bool operator==(const ErrorReportingOptions&) const = default;
};

// Starts the error-tracking client with the options and returns its reporter (null when the
// client cannot start).
using ErrorReportingClientStarter = std::function<std::shared_ptr<ErrorReporting>(const ErrorReportingOptions&)>;

class ErrorReportingStartup {
public:
    ErrorReportingStartup() = delete;

    static ErrorReportingOptions configureErrorReportingOptions(const QString& dsn,
                                                                SecureConfiguration::Environment environment);
    // Returns whether reporting was turned on. A starter that gives no reporter leaves it off.
    static bool start(const std::optional<QString>& dsn, SecureConfiguration::Environment environment,
                      const ErrorReportingClientStarter& startClient);
    // What the application does at start-up: the endpoint and environment of the build
    // configuration, and our error-tracking client as the one to start.
    static bool startFromConfiguration();
    // The client that starts: the shared error-tracking client with its reporter.
    static std::shared_ptr<ErrorReporting> startErrorTrackingClient(const ErrorReportingOptions& options);

    // Tells the running error-tracking client the signed-in user's id (empty: nobody), so that
    // its scrubber takes the id out of every event. Nothing happens while reporting is off.
    static void tellSignedInUser(const QString& userId);
};

}  // namespace tamvelo
