#pragma once
// The one call for a failure the system handled but still wants to know about. Errors of
// normal use (cancellation, being offline, the network failing) are dropped; the rest go to
// the installed reporter, tagged with the feature and operation that failed.
#include "TamveloDomain/ErrorReporter.h"

#include <QStringView>
#include <exception>

namespace tamvelo {

class Logger;

// Returns whether the error was passed on. Safe from any thread; never throws.
bool reportHandledError(const std::exception& error, const QString& feature, const QString& operation,
                        const ErrorTags& extra = {});

// A service's stored failure: logged with `logFormat` (its text in place of %@) and, when
// `operation` is given, reported under `feature`. False for a cancellation, which is neither.
bool logHandledFailure(const std::exception_ptr& failure, const Logger& logger, QStringView logFormat,
                       const QString& feature, const QString& operation);

// Whether the error is one of the network failures that normal use brings.
bool isExpectedNetworkFailure(const std::exception& error);

}  // namespace tamvelo
