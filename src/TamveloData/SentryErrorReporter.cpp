#include "TamveloData/SentryErrorReporter.h"

#include "Platform/Error.h"
#include "TamveloCore/SecureConfiguration.h"
#include "TamveloData/ErrorTrackingClient.h"

namespace tamvelo {

SentryErrorReporter::SentryErrorReporter()
    : m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("Observability")) {}

void SentryErrorReporter::report(const std::exception& error, const ErrorTags& tags) {
    if (const auto client = ErrorTrackingClient::shared()) client->capture(error, tags);
    // Only the error's type: its message may hold personal data.
    m_logger.logger().error(u"Reported handled error: %{public}s", errorTypeName(error));
}

bool SentryErrorReporter::installIfConfigured() {
    const std::optional<QString> dsn = SecureConfiguration::sentryDSN();
    if (!dsn) return false;
    auto endpoint = ErrorTrackingClient::Endpoint::fromDSN(*dsn);
    if (!endpoint) {
        Logger(QStringLiteral("com.tamvelo"), QStringLiteral("Observability"))
            .error(u"Error tracking stays off: the configured endpoint is not usable");
        return false;
    }
    ErrorTrackingClient::setShared(std::make_shared<ErrorTrackingClient>(std::move(*endpoint)));
    ErrorReporter::setShared(std::make_shared<SentryErrorReporter>());
    return true;
}

}  // namespace tamvelo
