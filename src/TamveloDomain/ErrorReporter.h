#pragma once
// Handled errors (failures the system recovers from but wants to know about) go through one
// process-wide slot to whichever reporter the application installed; until then they are
// dropped. Code anywhere reports without knowing which reporter is in use.
#include <QMap>
#include <QString>
#include <exception>
#include <memory>

namespace tamvelo {

using ErrorTags = QMap<QString, QString>;

class ErrorReporting {
public:
    virtual ~ErrorReporting() = default;
    // Must not throw, and must be safe to call from several threads at once.
    virtual void report(const std::exception& error, const ErrorTags& tags) = 0;
    // Reports with exactly the tags "feature" and "operation". An adopter that overrides the
    // operation above adds `using ErrorReporting::report;` to keep this one callable on it.
    void report(const std::exception& error, const QString& feature, const QString& operation);
};

class NoOpErrorReporter final : public ErrorReporting {
public:
    using ErrorReporting::report;
    void report(const std::exception&, const ErrorTags&) override {}
};

namespace ErrorReporter {

// The reporter in use; a do-nothing reporter until the application installs one.
std::shared_ptr<ErrorReporting> shared();
// Replaces the reporter for every later report; reports already under way finish on the old
// one. A null reporter installs the do-nothing reporter, so the slot is never empty.
void setShared(std::shared_ptr<ErrorReporting> reporter);

void report(const std::exception& error, const ErrorTags& tags);
void report(const std::exception& error, const QString& feature, const QString& operation);

}  // namespace ErrorReporter

}  // namespace tamvelo
