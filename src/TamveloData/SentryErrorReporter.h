#pragma once
// The reporter that hands handled errors, with their tags, to the error-tracking client.
// Installed at start-up only when an error-tracking endpoint is configured; otherwise the
// do-nothing reporter stays and nothing leaves the process.
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloDomain/ErrorReporter.h"

#include <memory>

namespace tamvelo {

class SentryErrorReporter final : public ErrorReporting {
public:
    using ErrorReporting::report;
    SentryErrorReporter();
    void report(const std::exception& error, const ErrorTags& tags) override;

    // Starts the shared error-tracking client for the endpoint (a project address) and returns
    // the reporter that sends to it; null, with a log line, when the endpoint is not usable.
    static std::shared_ptr<ErrorReporting> startClient(const QString& dsn);

private:
    PrivacyLogger m_logger;
};

}  // namespace tamvelo
