#include "TamveloCore/SecureConfiguration.h"

#include <QFileInfo>
#include <algorithm>

#include "Platform/Log.h"
#include "Platform/MainBundle.h"
#include "Platform/PropertyList.h"

#ifndef TAMVELO_DEFAULT_GLASSES_APP_URL
#error "TAMVELO_DEFAULT_GLASSES_APP_URL must be defined by the build"
#endif
static_assert(sizeof(TAMVELO_DEFAULT_GLASSES_APP_URL) > 1, "the built-in glasses web-app address is empty");

namespace tamvelo {

namespace {

// Google gives every installed-application OAuth client identifier this domain suffix.
constexpr QStringView kGoogleClientIDSuffix = u".apps.googleusercontent.com";

const Logger& configurationLog() {
    static const Logger logger(QStringLiteral("com.tamvelo"), QStringLiteral("Configuration"));
    return logger;
}

QString defaultGlassesAppURL() { return QStringLiteral(TAMVELO_DEFAULT_GLASSES_APP_URL); }

}  // namespace

QString SecureConfiguration::rawValue(Environment environment) {
    switch (environment) {
    case Environment::Debug: return QStringLiteral("debug");
    case Environment::Release: return QStringLiteral("release");
    case Environment::Staging: return QStringLiteral("staging");
    }
    return QStringLiteral("release");
}

std::optional<SecureConfiguration::Environment> SecureConfiguration::environmentFromRawValue(const QString& raw) {
    for (Environment e : {Environment::Debug, Environment::Release, Environment::Staging}) {
        if (raw == rawValue(e)) return e;
    }
    return std::nullopt;
}

SecureConfiguration::ConfigurationError SecureConfiguration::ConfigurationError::missingRequiredValues(
    QStringList messages) {
    return ConfigurationError(std::move(messages));
}

QString SecureConfiguration::ConfigurationError::localizedDescription() const {
    return QStringLiteral("Missing required configuration values: ") + m_messages.join(QStringLiteral(", ")) +
           QStringLiteral(". Check your xcconfig setup.");
}

std::optional<QString> SecureConfiguration::infoPlistString(const QString& key) {
    return MainBundle::infoDictionary().string(key);
}

QUrl SecureConfiguration::supabaseURL() {
    if (const std::optional<QString> text = infoPlistString(QStringLiteral("SUPABASE_URL"))) {
        const QUrl url(*text, QUrl::StrictMode);
        if (!text->isEmpty() && url.isValid()) return url;
    }
    configurationLog().faultAndStop(u"Missing or invalid SUPABASE_URL in Info.plist - check xcconfig");
}

QString SecureConfiguration::supabaseAnonKey() {
    const std::optional<QString> key = infoPlistString(QStringLiteral("SUPABASE_ANON_KEY"));
    if (key && !key->isEmpty()) return *key;
    configurationLog().faultAndStop(u"Missing SUPABASE_ANON_KEY in Info.plist - check xcconfig");
}

std::optional<QString> SecureConfiguration::sentryDSN() {
    std::optional<QString> dsn = infoPlistString(QStringLiteral("SENTRY_DSN"));
    if (!dsn || dsn->isEmpty() || *dsn == u"PLACEHOLDER") return std::nullopt;
    return dsn;
}

std::optional<QString> SecureConfiguration::googleClientID() {
    return infoPlistString(QStringLiteral("GIDClientID"));
}

std::optional<QUrl> SecureConfiguration::googleRedirectURL() {
    const std::optional<QString> clientID = googleClientID();
    if (!clientID || !clientID->endsWith(kGoogleClientIDSuffix, Qt::CaseSensitive)) return std::nullopt;

    const QString prefix = clientID->chopped(kGoogleClientIDSuffix.size());
    // ".apps.googleusercontent.com" -> "com.googleusercontent.apps"
    QStringList labels = kGoogleClientIDSuffix.mid(1).toString().split(QLatin1Char('.'));
    std::reverse(labels.begin(), labels.end());
    const QString reversed = labels.join(QLatin1Char('.')) + QLatin1Char('.') + prefix;

    const QUrl url(reversed + QStringLiteral("://google/callback"), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

QString SecureConfiguration::evenGlassesAppURL() {
    const std::optional<QString> text = infoPlistString(QStringLiteral("EVEN_GLASSES_APP_URL"));
    if (!text || text->isEmpty()) return defaultGlassesAppURL();

    const QUrl url(*text, QUrl::StrictMode);
    // QUrl lower-cases the scheme; the test is on the scheme as written.
    const QString scheme = text->left(url.scheme().size());
    if (url.isValid() && !scheme.isEmpty() && scheme.startsWith(u"http") && !url.host().isEmpty()) return *text;

    configurationLog().error(u"EVEN_GLASSES_APP_URL is malformed (%s); using fallback", *text);
    return defaultGlassesAppURL();
}

bool SecureConfiguration::isOutsideAppStore() {
    // The receipt's presence is all that counts; its content is never read.
    return !QFileInfo::exists(MainBundle::path() + QStringLiteral("/Contents/_MASReceipt/receipt"));
}

SecureConfiguration::Environment SecureConfiguration::environment() {
    const QString raw = infoPlistString(QStringLiteral("ENVIRONMENT")).value_or(QStringLiteral("release"));
    return environmentFromRawValue(raw).value_or(Environment::Release);
}

bool SecureConfiguration::isDebug() { return environment() == Environment::Debug; }

void SecureConfiguration::validate() {
    // One read of the Info.plist for the whole check.
    const PropertyList info = MainBundle::infoDictionary();
    QStringList missing;
    if (!info.string(QStringLiteral("SUPABASE_URL"))) missing.append(QStringLiteral("Missing SUPABASE_URL"));
    if (!info.string(QStringLiteral("SUPABASE_ANON_KEY"))) missing.append(QStringLiteral("Missing SUPABASE_ANON_KEY"));

    if (missing.isEmpty()) {
        configurationLog().info(u"Configuration validated successfully (environment: %s)", rawValue(environment()));
        return;
    }
    configurationLog().error(u"%s", QStringLiteral("Configuration validation failed: ") + missing.join(QStringLiteral(", ")));
    throw ConfigurationError::missingRequiredValues(missing);
}

}  // namespace tamvelo
