#pragma once
// The base of every error the system throws. Each area has its own family (repository,
// browser, decoding, ...) derived from it, with a text fit to show the user.
#include <QString>
#include <exception>
#include <string>

namespace tamvelo {

class Error : public std::exception {
public:
    // The text shown to the user, in the current language where the area localises it.
    virtual QString localizedDescription() const = 0;
    const char* what() const noexcept override {
        if (m_what.empty()) m_what = localizedDescription().toStdString();
        return m_what.c_str();
    }

private:
    mutable std::string m_what;
};

// A task was cancelled. Never reported or shown as a failure.
class CancellationError final : public Error {
public:
    QString localizedDescription() const override { return QStringLiteral("The operation was cancelled."); }
};

// The text of any error fit to show the user: an Error's localized description in the
// current language, else what() of the standard error.
QString describeError(const std::exception& error);
// The same for a stored failure; empty for none.
QString describeFailure(const std::exception_ptr& failure);

// The unqualified name of an error's concrete type, as logs and error reports show it.
QString errorTypeName(const std::exception& error);
// The unqualified, readable name of a type from its std::type_info name.
QString unqualifiedTypeName(const char* mangledName);

}  // namespace tamvelo
