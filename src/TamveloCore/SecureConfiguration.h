#pragma once
// The build configuration: the values the build writes into the application's Info.plist.
// Every accessor reads the Info.plist again, so it reflects the file at the moment of the
// call. A missing backend address or key means a defective build: the process stops at the
// first use of the value, after writing a fault line. Safe on any thread.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "Platform/Error.h"

namespace tamvelo {

class SecureConfiguration final {
public:
    SecureConfiguration() = delete;

    // The deployment environment; raw values "debug", "release", "staging".
    enum class Environment { Debug, Release, Staging };
    static QString rawValue(Environment environment);
    // Exact, case-sensitive match of a raw value; none for any other text.
    static std::optional<Environment> environmentFromRawValue(const QString& raw);

    class ConfigurationError final : public Error {
    public:
        // One message per missing value, in the order they were found.
        static ConfigurationError missingRequiredValues(QStringList messages);
        const QStringList& messages() const { return m_messages; }
        QString localizedDescription() const override;

    private:
        explicit ConfigurationError(QStringList messages) : m_messages(std::move(messages)) {}
        QStringList m_messages;
    };

    // The value of the key when it is present in the Info.plist and is a string.
    static std::optional<QString> infoPlistString(const QString& key);

    static QUrl supabaseURL();             // stops the process when absent or not a URL
    static QString supabaseAnonKey();      // stops the process when absent or empty
    static std::optional<QString> sentryDSN();
    static std::optional<QString> googleClientID();
    static std::optional<QUrl> googleRedirectURL();
    static QString evenGlassesAppURL();    // never empty
    static bool isOutsideAppStore();
    static Environment environment();
    static bool isDebug();

    // Checks that the required keys are present; throws ConfigurationError otherwise.
    static void validate();
};

}  // namespace tamvelo
