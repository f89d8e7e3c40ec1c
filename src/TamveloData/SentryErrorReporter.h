#pragma once
// The reporter that hands handled errors, with their tags, to the error-tracking client.
// Installed at start-up only when an error-tracking endpoint is configured; otherwise the
// do-nothing reporter stays and nothing leaves the process.
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloDomain/ErrorReporter.h"

namespace tamvelo {

class SentryErrorReporter final : public ErrorReporting {
public:
    using ErrorReporting::report;
    SentryErrorReporter();
    void report(const std::exception& error, const ErrorTags& tags) override;

    // Reads the configured endpoint ("SENTRY_DSN" in the Info.plist); when there is a usable
    // one, starts the error-tracking client and installs this reporter. Returns whether it did.
    static bool installIfConfigured();

private:
    PrivacyLogger m_logger;
};

}  // namespace tamvelo
