#include "TamveloDomain/ErrorReporter.h"

#include <mutex>
#include <utility>

namespace tamvelo {
namespace {

struct ReporterSlot {
    std::mutex lock;
    std::shared_ptr<ErrorReporting> reporter = std::make_shared<NoOpErrorReporter>();
};

// Never destroyed: threads may still report while the process ends.
ReporterSlot& reporterSlot() {
    static ReporterSlot* const slot = new ReporterSlot;
    return *slot;
}

}  // namespace

void ErrorReporting::report(const std::exception& error, const QString& feature, const QString& operation) {
    report(error, ErrorTags{{QStringLiteral("feature"), feature}, {QStringLiteral("operation"), operation}});
}

namespace ErrorReporter {

std::shared_ptr<ErrorReporting> shared() {
    ReporterSlot& slot = reporterSlot();
    std::lock_guard guard(slot.lock);
    return slot.reporter;
}

void setShared(std::shared_ptr<ErrorReporting> reporter) {
    if (!reporter) reporter = std::make_shared<NoOpErrorReporter>();
    ReporterSlot& slot = reporterSlot();
    std::shared_ptr<ErrorReporting> previous;
    {
        std::lock_guard guard(slot.lock);
        previous = std::exchange(slot.reporter, std::move(reporter));
    }
    // The old reporter may be destroyed here; never with the lock held.
}

// The reporter is copied out under the lock and called with it released, so a reporter may
// itself read or replace the slot.
void report(const std::exception& error, const ErrorTags& tags) { shared()->report(error, tags); }

void report(const std::exception& error, const QString& feature, const QString& operation) {
    shared()->report(error, feature, operation);
}

}  // namespace ErrorReporter

}  // namespace tamvelo
