#pragma once
// Failures of the browser engine, with their localised descriptions.
#include "Platform/Error.h"

#include <QString>
#include <variant>

namespace tamvelo {

class BrowserError final : public Error {
public:
    struct InvalidURL { QString text; friend bool operator==(const InvalidURL&, const InvalidURL&) = default; };
    struct LoadFailed { QString reason; friend bool operator==(const LoadFailed&, const LoadFailed&) = default; };
    struct ScriptInjectionFailed { friend bool operator==(const ScriptInjectionFailed&, const ScriptInjectionFailed&) = default; };
    struct ScreenshotFailed { friend bool operator==(const ScreenshotFailed&, const ScreenshotFailed&) = default; };
    struct NavigationBlocked { friend bool operator==(const NavigationBlocked&, const NavigationBlocked&) = default; };
    using Case = std::variant<InvalidURL, LoadFailed, ScriptInjectionFailed, ScreenshotFailed, NavigationBlocked>;

    explicit BrowserError(Case value) : m_case(std::move(value)) {}
    const Case& value() const { return m_case; }
    QString errorDescription() const;
    QString localizedDescription() const override { return errorDescription(); }

    friend bool operator==(const BrowserError& a, const BrowserError& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

}  // namespace tamvelo
