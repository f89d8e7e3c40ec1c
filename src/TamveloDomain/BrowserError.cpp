#include "TamveloDomain/BrowserError.h"

#include "TamveloDomain/DomainText.h"

namespace tamvelo {

QString BrowserError::errorDescription() const {
    struct Describe {
        QString operator()(const InvalidURL& e) const {
            return DomainText::localizedFormat(QStringLiteral("error.browser.invalidURL"), e.text);
        }
        QString operator()(const LoadFailed& e) const {
            return DomainText::localizedFormat(QStringLiteral("error.browser.loadFailed"), e.reason);
        }
        QString operator()(const ScriptInjectionFailed&) const {
            return DomainText::localizedNonisolated(QStringLiteral("error.browser.scriptInjectionFailed"));
        }
        QString operator()(const ScreenshotFailed&) const {
            return DomainText::localizedNonisolated(QStringLiteral("error.browser.screenshotFailed"));
        }
        QString operator()(const NavigationBlocked&) const {
            return DomainText::localizedNonisolated(QStringLiteral("error.browser.navigationBlocked"));
        }
    };
    return std::visit(Describe{}, m_case);
}

}  // namespace tamvelo
