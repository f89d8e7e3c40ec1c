#include "TamveloCore/SecureConfiguration.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "Platform/Log.h"
#include "Platform/MainBundle.h"
#include "support/TestSupport.h"

using namespace tamvelo;
using Config = SecureConfiguration;

namespace {

// Stands for the built-in glasses web-app address, which the build chooses.
constexpr const char* kDefaultGlassesURL = "<built-in glasses address>";

// A bundle of its own for every test, holding an Info.plist with the given dictionary body.
class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override {
        testing::FLAGS_gtest_death_test_style = "threadsafe";
        MainBundle::setPathForTesting(bundle.path());
    }
    void TearDown() override { MainBundle::setPathForTesting({}); }

    void writeInfoPlist(const QByteArray& dictBody) const {
        QFile file(bundle.file("Info.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>)" + dictBody + "</dict></plist>");
    }

    test::ScratchDir bundle;
};

QString shown(const std::optional<QString>& v) { return v ? *v : QStringLiteral("<none>"); }
QString shown(const std::optional<QUrl>& v) { return v ? v->toString() : QStringLiteral("<none>"); }

struct AccessorCase {
    const char* name;
    QByteArray infoPlist;
    std::function<QString()> read;
    QString expected;
    QStringList logLines = {};
};
TAMVELO_PRINT_CASE_BY_NAME(AccessorCase)

class ConfigurationAccessorTest : public ConfigurationTest, public testing::WithParamInterface<AccessorCase> {};

TEST_P(ConfigurationAccessorTest, ReadsTheInfoPlist) {
    const AccessorCase& c = GetParam();
    writeInfoPlist("");
    const QString builtInGlassesURL = Config::evenGlassesAppURL();
    writeInfoPlist(c.infoPlist);
    LogCapture capture;
    EXPECT_EQ(c.read(), c.expected == kDefaultGlassesURL ? builtInGlassesURL : c.expected);
    EXPECT_EQ(capture.messages("Configuration"), c.logLines);
}

const auto sentry = [] { return shown(Config::sentryDSN()); };
const auto environment = [] { return Config::rawValue(Config::environment()); };
const auto isDebug = [] { return Config::isDebug() ? QStringLiteral("true") : QStringLiteral("false"); };
const auto glasses = [] { return Config::evenGlassesAppURL(); };
const auto clientID = [] { return shown(Config::googleClientID()); };
const auto redirect = [] { return shown(Config::googleRedirectURL()); };
const QStringList malformedGlasses = {"EVEN_GLASSES_APP_URL is malformed (<private>); using fallback"};

INSTANTIATE_TEST_SUITE_P(
    InfoPlist, ConfigurationAccessorTest,
    testing::Values(
        AccessorCase{"sentry_placeholder", "<key>SENTRY_DSN</key><string>PLACEHOLDER</string>", sentry, "<none>"},
        AccessorCase{"sentry_lowercase_placeholder", "<key>SENTRY_DSN</key><string>placeholder</string>", sentry,
                     "placeholder"},
        AccessorCase{"sentry_empty", "<key>SENTRY_DSN</key><string></string>", sentry, "<none>"},
        AccessorCase{"sentry_absent", "", sentry, "<none>"},
        AccessorCase{"sentry_number", "<key>SENTRY_DSN</key><integer>7</integer>", sentry, "<none>"},
        AccessorCase{"sentry_value", "<key>SENTRY_DSN</key><string>https://k@errors.example.com/4</string>", sentry,
                     "https://k@errors.example.com/4"},

        AccessorCase{"environment_debug", "<key>ENVIRONMENT</key><string>debug</string>", environment, "debug"},
        AccessorCase{"environment_debug_is_debug", "<key>ENVIRONMENT</key><string>debug</string>", isDebug, "true"},
        AccessorCase{"environment_capital_debug", "<key>ENVIRONMENT</key><string>Debug</string>", environment,
                     "release"},
        AccessorCase{"environment_capital_debug_not_debug", "<key>ENVIRONMENT</key><string>Debug</string>", isDebug,
                     "false"},
        AccessorCase{"environment_staging", "<key>ENVIRONMENT</key><string>staging</string>", environment, "staging"},
        AccessorCase{"environment_absent", "", environment, "release"},
        AccessorCase{"environment_unknown", "<key>ENVIRONMENT</key><string>production</string>", environment,
                     "release"},
        AccessorCase{"environment_not_a_string", "<key>ENVIRONMENT</key><true/>", environment, "release"},

        AccessorCase{"glasses_absent", "", glasses, kDefaultGlassesURL},
        AccessorCase{"glasses_empty_is_silent", "<key>EVEN_GLASSES_APP_URL</key><string></string>", glasses,
                     kDefaultGlassesURL},
        AccessorCase{"glasses_exact_text",
                     "<key>EVEN_GLASSES_APP_URL</key><string>https://Glasses.Example.com:8443/app/"
                     "index.html?pair=1&amp;q=a%2Fb#top</string>",
                     glasses, "https://Glasses.Example.com:8443/app/index.html?pair=1&q=a%2Fb#top"},
        AccessorCase{"glasses_http", "<key>EVEN_GLASSES_APP_URL</key><string>http://192.168.1.20:5173</string>",
                     glasses, "http://192.168.1.20:5173"},
        AccessorCase{"glasses_ftp", "<key>EVEN_GLASSES_APP_URL</key><string>ftp://glasses.example.com</string>",
                     glasses, kDefaultGlassesURL, malformedGlasses},
        AccessorCase{"glasses_no_host", "<key>EVEN_GLASSES_APP_URL</key><string>https:///app</string>", glasses,
                     kDefaultGlassesURL, malformedGlasses},
        AccessorCase{"glasses_no_scheme", "<key>EVEN_GLASSES_APP_URL</key><string>glasses.example.com/app</string>",
                     glasses, kDefaultGlassesURL, malformedGlasses},
        AccessorCase{"glasses_not_a_url", "<key>EVEN_GLASSES_APP_URL</key><string>https://glas ses.example</string>",
                     glasses, kDefaultGlassesURL, malformedGlasses},
        AccessorCase{"glasses_scheme_case_as_written",
                     "<key>EVEN_GLASSES_APP_URL</key><string>HTTPS://glasses.example.com</string>", glasses,
                     kDefaultGlassesURL, malformedGlasses},
        AccessorCase{"glasses_not_a_string", "<key>EVEN_GLASSES_APP_URL</key><integer>1</integer>", glasses,
                     kDefaultGlassesURL},

        AccessorCase{"google_client_id_unchanged",
                     "<key>GIDClientID</key><string>123-abc.apps.googleusercontent.com</string>", clientID,
                     "123-abc.apps.googleusercontent.com"},
        AccessorCase{"google_redirect",
                     "<key>GIDClientID</key><string>1234567890-a1b2c3.apps.googleusercontent.com</string>", redirect,
                     "com.googleusercontent.apps.1234567890-a1b2c3://google/callback"},
        AccessorCase{"google_suffix_other_case",
                     "<key>GIDClientID</key><string>123-abc.apps.GoogleUserContent.com</string>", redirect,
                     "<none>"},
        AccessorCase{"google_without_suffix", "<key>GIDClientID</key><string>123-abc</string>", redirect, "<none>"},
        AccessorCase{"google_absent", "", redirect, "<none>"},

        AccessorCase{"supabase_url", "<key>SUPABASE_URL</key><string>https://abc.backend.example/</string>",
                     [] { return Config::supabaseURL().toString(); }, "https://abc.backend.example/"},
        AccessorCase{"supabase_anon_key", "<key>SUPABASE_ANON_KEY</key><string>anon-key</string>",
                     [] { return Config::supabaseAnonKey(); }, "anon-key"},
        AccessorCase{"malformed_file_reads_as_absent", "<key>SENTRY_DSN</key><string>x</string><key>",
                     sentry, "<none>"}),
    [](const testing::TestParamInfo<AccessorCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigurationTest, BuiltInGlassesAddressIsAnHttpsAddress) {
    writeInfoPlist("");
    const QUrl url(Config::evenGlassesAppURL(), QUrl::StrictMode);
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_FALSE(url.host().isEmpty());
}

TEST_F(ConfigurationTest, GoogleRedirectParts) {
    writeInfoPlist("<key>GIDClientID</key><string>42-xyz.apps.googleusercontent.com</string>");
    const std::optional<QUrl> url = Config::googleRedirectURL();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme(), "com.googleusercontent.apps.42-xyz");
    EXPECT_EQ(url->host(), "google");
    EXPECT_EQ(url->path(), "/callback");
}

TEST_F(ConfigurationTest, ReadsTheInfoPlistAnewAtEveryAccess) {
    writeInfoPlist("<key>ENVIRONMENT</key><string>staging</string>");
    EXPECT_EQ(Config::environment(), Config::Environment::Staging);
    writeInfoPlist("<key>ENVIRONMENT</key><string>debug</string>");
    EXPECT_EQ(Config::environment(), Config::Environment::Debug);
    QFile::remove(bundle.file("Info.plist"));
    EXPECT_EQ(Config::environment(), Config::Environment::Release);
}

TEST_F(ConfigurationTest, EnvironmentRawValuesAreExact) {
    EXPECT_EQ(Config::environmentFromRawValue("debug"), Config::Environment::Debug);
    EXPECT_EQ(Config::environmentFromRawValue("release"), Config::Environment::Release);
    EXPECT_EQ(Config::environmentFromRawValue("staging"), Config::Environment::Staging);
    EXPECT_EQ(Config::environmentFromRawValue("Staging"), std::nullopt);
    EXPECT_EQ(Config::environmentFromRawValue(" debug"), std::nullopt);
}

TEST_F(ConfigurationTest, AppStoreReceiptPresence) {
    writeInfoPlist("");
    EXPECT_TRUE(Config::isOutsideAppStore());
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Contents/_MASReceipt"));
    QFile receipt(bundle.file("Contents/_MASReceipt/receipt"));
    ASSERT_TRUE(receipt.open(QIODevice::WriteOnly));  // empty: the content is never read
    receipt.close();
    EXPECT_FALSE(Config::isOutsideAppStore());
}

struct StopCase {
    const char* name;
    QByteArray infoPlist;
    std::function<void()> read;
    const char* fault;
};
TAMVELO_PRINT_CASE_BY_NAME(StopCase)

class ConfigurationStopTest : public ConfigurationTest, public testing::WithParamInterface<StopCase> {};

TEST_P(ConfigurationStopTest, WritesTheFaultAndStops) {
    const StopCase& c = GetParam();
    writeInfoPlist(c.infoPlist);
    EXPECT_DEATH(c.read(), c.fault);
}

const auto readURL = [] { Config::supabaseURL(); };
const auto readKey = [] { Config::supabaseAnonKey(); };
constexpr const char* kURLFault = "Missing or invalid SUPABASE_URL in Info.plist - check xcconfig";
constexpr const char* kKeyFault = "Missing SUPABASE_ANON_KEY in Info.plist - check xcconfig";

INSTANTIATE_TEST_SUITE_P(
    InfoPlist, ConfigurationStopTest,
    testing::Values(
        StopCase{"url_absent", "<key>SUPABASE_ANON_KEY</key><string>k</string>", readURL, kURLFault},
        StopCase{"url_numeric", "<key>SUPABASE_URL</key><integer>54321</integer>", readURL, kURLFault},
        StopCase{"url_empty", "<key>SUPABASE_URL</key><string></string>", readURL, kURLFault},
        StopCase{"url_not_a_url", "<key>SUPABASE_URL</key><string>http://exa mple.com</string>", readURL, kURLFault},
        StopCase{"key_absent", "<key>SUPABASE_URL</key><string>http://127.0.0.1:54321</string>", readKey, kKeyFault},
        StopCase{"key_empty", "<key>SUPABASE_ANON_KEY</key><string></string>", readKey, kKeyFault},
        StopCase{"key_not_a_string", "<key>SUPABASE_ANON_KEY</key><array/>", readKey, kKeyFault}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

struct ValidateCase {
    const char* name;
    QByteArray infoPlist;
    QStringList missing;  // empty: validation passes
    const char* logLine;
};
TAMVELO_PRINT_CASE_BY_NAME(ValidateCase)

class ConfigurationValidateTest : public ConfigurationTest, public testing::WithParamInterface<ValidateCase> {};

TEST_P(ConfigurationValidateTest, ChecksPresenceOfTheRequiredKeys) {
    const ValidateCase& c = GetParam();
    writeInfoPlist(c.infoPlist);
    LogCapture capture;
    if (c.missing.isEmpty()) {
        EXPECT_NO_THROW(Config::validate());
    } else {
        try {
            Config::validate();
            FAIL() << "validate() did not throw";
        } catch (const Config::ConfigurationError& error) {
            EXPECT_EQ(error.messages(), c.missing);
        }
    }
    const std::vector<LogRecord> records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].category, "Configuration");
    EXPECT_EQ(records[0].level, c.missing.isEmpty() ? LogLevel::Info : LogLevel::Error);
    EXPECT_EQ(records[0].format, c.logLine);
}

INSTANTIATE_TEST_SUITE_P(
    InfoPlist, ConfigurationValidateTest,
    testing::Values(
        ValidateCase{"both_present",
                     "<key>SUPABASE_URL</key><string>http://x</string><key>SUPABASE_ANON_KEY</key><string>k</string>",
                     {}, "Configuration validated successfully (environment: %s)"},
        // Presence only: an empty key passes here, though supabaseAnonKey() stops on it.
        ValidateCase{"anon_key_empty",
                     "<key>SUPABASE_URL</key><string>not parsed</string><key>SUPABASE_ANON_KEY</key><string></string>",
                     {}, "Configuration validated successfully (environment: %s)"},
        ValidateCase{"both_absent", "", {"Missing SUPABASE_URL", "Missing SUPABASE_ANON_KEY"}, "%s"},
        ValidateCase{"url_numeric",
                     "<key>SUPABASE_URL</key><real>1.5</real><key>SUPABASE_ANON_KEY</key><string>k</string>",
                     {"Missing SUPABASE_URL"}, "%s"},
        ValidateCase{"key_absent", "<key>SUPABASE_URL</key><string>http://x</string>", {"Missing SUPABASE_ANON_KEY"},
                     "%s"}),
    [](const testing::TestParamInfo<ValidateCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigurationTest, ValidationErrorDescription) {
    writeInfoPlist("");
    try {
        Config::validate();
        FAIL() << "validate() did not throw";
    } catch (const Error& error) {
        EXPECT_EQ(error.localizedDescription(),
                  "Missing required configuration values: Missing SUPABASE_URL, Missing SUPABASE_ANON_KEY. "
                  "Check your xcconfig setup.");
    }
}

TEST_F(ConfigurationTest, ValidationLogsTheEnvironmentAndTheFailureWithoutValues) {
    writeInfoPlist("<key>SUPABASE_URL</key><string>http://x</string><key>SUPABASE_ANON_KEY</key><string></string>"
                   "<key>ENVIRONMENT</key><string>staging</string>");
    LogCapture capture;
    Config::validate();
    EXPECT_EQ(capture.messages("Configuration"),
              QStringList{"Configuration validated successfully (environment: <private>)"});
    EXPECT_DEATH(Config::supabaseAnonKey(), kKeyFault);
}

}  // namespace
