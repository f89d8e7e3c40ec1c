#include "TamveloData/HandledErrorReporting.h"

#include "BackendClient/BackendError.h"
#include "Platform/Error.h"
#include "Platform/Log.h"

#include <QNetworkReply>
#include <QSet>

namespace tamvelo {

namespace {

// The transport failures of being offline or of a network that comes and goes: not connected,
// timed out, connection lost, cannot connect, host not found, not allowed in the background,
// and cancelled.
const QSet<int>& skippedNetworkErrors() {
    static const QSet<int> codes{
        QNetworkReply::TemporaryNetworkFailureError, QNetworkReply::NetworkSessionFailedError,
        QNetworkReply::TimeoutError,                 QNetworkReply::RemoteHostClosedError,
        QNetworkReply::ConnectionRefusedError,       QNetworkReply::HostNotFoundError,
        QNetworkReply::BackgroundRequestNotAllowedError, QNetworkReply::OperationCanceledError,
    };
    return codes;
}

}  // namespace

bool isExpectedNetworkFailure(const std::exception& error) {
    const auto* backend = dynamic_cast<const BackendError*>(&error);
    return backend && backend->kind() == BackendError::Kind::Transport &&
           skippedNetworkErrors().contains(backend->networkErrorCode());
}

bool reportHandledError(const std::exception& error, const QString& feature, const QString& operation,
                        const ErrorTags& extra) {
    if (dynamic_cast<const CancellationError*>(&error)) return false;
    if (isExpectedNetworkFailure(error)) return false;
    ErrorTags tags = extra;
    tags.insert(QStringLiteral("feature"), feature);
    tags.insert(QStringLiteral("operation"), operation);
    ErrorReporter::shared()->report(error, tags);
    return true;
}

bool logHandledFailure(const std::exception_ptr& failure, const Logger& logger, QStringView logFormat,
                       const QString& feature, const QString& operation) {
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return false;
    } catch (const std::exception& error) {
        logger.error(logFormat, describeError(error));
        if (!operation.isEmpty()) reportHandledError(error, feature, operation);
    } catch (...) {
        logger.error(logFormat, QStringLiteral("unknown error"));
    }
    return true;
}

}  // namespace tamvelo
