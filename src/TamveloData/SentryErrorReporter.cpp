#include "TamveloData/SentryErrorReporter.h"

#include "Platform/Error.h"
#include "TamveloData/ErrorTrackingClient.h"

namespace tamvelo {

SentryErrorReporter::SentryErrorReporter()
    : m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("Observability")) {}

void SentryErrorReporter::report(const std::exception& error, const ErrorTags& tags) {
    if (const auto client = ErrorTrackingClient::shared()) client->capture(error, tags);
    // Only the error's type: its message may hold personal data.
    m_logger.logger().error(u"Reported handled error: %{public}s", errorTypeName(error));
}

std::shared_ptr<ErrorReporting> SentryErrorReporter::startClient(const QString& dsn) {
    auto endpoint = ErrorTrackingClient::Endpoint::fromDSN(dsn);
    if (!endpoint) {
        Logger(QStringLiteral("com.tamvelo"), QStringLiteral("Observability"))
            .error(u"Error tracking stays off: the configured endpoint is not usable");
        return nullptr;
    }
    ErrorTrackingClient::setShared(std::make_shared<ErrorTrackingClient>(std::move(*endpoint)));
    return std::make_shared<SentryErrorReporter>();
}

}  // namespace tamvelo
