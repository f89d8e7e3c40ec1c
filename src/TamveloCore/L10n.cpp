#include "TamveloCore/L10n.h"

#include "Platform/UserDefaults.h"
#include "TamveloCore/CoreResourceBundle.h"
#include "TamveloCore/LocalizationBundle.h"
#include "TamveloCore/LocalizationConfig.h"
#include "TamveloCore/LocalizationManager.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <array>
#include <mutex>
#include <vector>

namespace tamvelo::L10n {

namespace {

using T = StringTable;

constexpr std::array kTables = {T::app, T::common, T::settings, T::control, T::connection, T::onboarding, T::library,
                                T::errors, T::accessibility, T::presenter, T::navigator, T::presentation, T::scripts,
                                T::teleprompter, T::importStrings, T::browser, T::mac, T::support, T::remoteControl};

constexpr std::array<TableRoute, 55> kRoutes = {{
    {u"status.badge.", T::connection}, {u"app.", T::app}, {u"common.", T::common}, {u"format.", T::common},
    {u"sync.", T::common}, {u"stats.", T::common}, {u"duration.", T::common}, {u"nav.", T::common},
    {u"tab.", T::common}, {u"filter.", T::common}, {u"sort.", T::common}, {u"platform.", T::common},
    {u"picker.", T::common}, {u"software.", T::common}, {u"watch.", T::common}, {u"widget.", T::common},
    {u"timer.", T::common}, {u"settings.", T::settings}, {u"share.", T::settings}, {u"session.", T::control},
    {u"control.", T::control}, {u"connection.", T::connection}, {u"pairing.", T::connection},
    {u"qrScanner.", T::connection}, {u"troubleshoot.", T::connection}, {u"permission.", T::connection},
    {u"onboarding.", T::onboarding}, {u"auth.", T::onboarding}, {u"library.", T::library},
    {u"error.", T::errors}, {u"accessibility.", T::accessibility}, {u"rehearsal.", T::accessibility},
    {u"analytics.", T::accessibility}, {u"presenter.", T::presenter}, {u"navigator.", T::navigator},
    {u"presentation.", T::presentation}, {u"slide.", T::presentation}, {u"notes.", T::presentation},
    {u"scripts.", T::scripts}, {u"teleprompter.", T::teleprompter}, {u"import.", T::importStrings},
    {u"browser.", T::browser}, {u"accessibilityAlert.", T::mac}, {u"hub.", T::mac}, {u"macStandby.", T::mac},
    {u"macControl.", T::mac}, {u"main.", T::mac}, {u"menuBar.", T::mac}, {u"profile.", T::mac},
    {u"background.", T::mac}, {u"detection.", T::mac}, {u"viewer.", T::mac}, {u"feature.", T::mac},
    {u"support.", T::support}, {u"remoteControl.", T::remoteControl},
}};

struct PreferredSource {
    std::mutex mutex;
    std::function<QStringList()> source;
};

PreferredSource& preferredSource() {
    static PreferredSource instance;
    return instance;
}

void requireMainThread(const char* operation) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        qFatal("%s must be called on the GUI thread", operation);
}

struct Found {
    QString text;
    QString language;
    std::shared_ptr<const LocalizedTable> table;
};

Found runChain(const QString& key, const QString& language, const QString& bundlePath) {
    const LocalizationBundle bundle(bundlePath.isEmpty() ? coreResourceBundle() : bundlePath);
    const QString table = rawValue(tableForKey(key));
    const auto tryLanguage = [&](const QString& code) -> std::optional<Found> {
        auto t = bundle.table(code, table);
        if (!t) return std::nullopt;
        const std::optional<QString> text = t->text(key);
        return Found{text.value_or(key), code, t};
    };
    if (auto found = tryLanguage(language)) {
        if (found->text != key || language == u"en") return *found;
    }
    if (language != u"en") {
        if (auto found = tryLanguage(QStringLiteral("en")); found && found->text != key) return *found;
    }
    // No other localisation is consulted: the key itself is the last resort.
    return Found{key, language, nullptr};
}

QString format(const Found& found, const QString& key, std::span<const FormatArgument> args) {
    if (found.table) {
        if (const auto it = found.table->plurals.constFind(key); it != found.table->plurals.constEnd()) {
            const PluralFormatContext context{found.language, it->variables};
            return StringFormatter::format(found.text, args, &context);
        }
    }
    return StringFormatter::format(found.text, args);
}

}  // namespace

QString rawValue(StringTable table) {
    switch (table) {
    case T::app: return QStringLiteral("App");
    case T::common: return QStringLiteral("Common");
    case T::settings: return QStringLiteral("Settings");
    case T::control: return QStringLiteral("Control");
    case T::connection: return QStringLiteral("Connection");
    case T::onboarding: return QStringLiteral("Onboarding");
    case T::library: return QStringLiteral("Library");
    case T::errors: return QStringLiteral("Errors");
    case T::accessibility: return QStringLiteral("Accessibility");
    case T::presenter: return QStringLiteral("Presenter");
    case T::navigator: return QStringLiteral("Navigator");
    case T::presentation: return QStringLiteral("Presentation");
    case T::scripts: return QStringLiteral("Scripts");
    case T::teleprompter: return QStringLiteral("Teleprompter");
    case T::importStrings: return QStringLiteral("Import");
    case T::browser: return QStringLiteral("Browser");
    case T::mac: return QStringLiteral("Mac");
    case T::support: return QStringLiteral("Support");
    case T::remoteControl: return QStringLiteral("RemoteControl");
    }
    return QStringLiteral("Common");
}

std::optional<StringTable> stringTableFromRawValue(QStringView name) {
    for (StringTable t : kTables)
        if (rawValue(t) == name) return t;
    return std::nullopt;
}

std::span<const StringTable> allStringTables() { return kTables; }

std::span<const TableRoute> tableRoutes() { return kRoutes; }

StringTable tableForKey(QStringView key) {
    for (const TableRoute& route : kRoutes)
        if (key.startsWith(route.prefix)) return route.table;
    return T::common;
}

QStringList systemPreferredLanguages() {
    PreferredSource& s = preferredSource();
    {
        std::lock_guard lock(s.mutex);
        if (s.source) return s.source();
    }
    return QLocale::system().uiLanguages();
}

void setPreferredLanguagesSource(std::function<QStringList()> source) {
    PreferredSource& s = preferredSource();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

namespace {

// Qt's system list starts with the tag as the environment names it ("zh-TW", then
// "zh-Hant-TW"), while the script is what tells the two Chinese tables apart: give the first
// tag the script Qt's locale data assumes for it when it names none. Tags Qt does not know,
// or maps to another language, stay as they are.
QString withLikelyScript(const QString& tag) {
    QStringList parts = tag.split(u'-');
    if (parts.size() >= 2 && parts.at(1).size() == 4) return tag;
    const QLocale locale(tag);
    if (locale.language() == QLocale::C || QLocale::languageToCode(locale.language()) != parts.first())
        return tag;
    const QString script = QLocale::scriptToCode(locale.script());
    if (script.isEmpty()) return tag;
    parts.insert(1, script);
    return parts.join(u'-');
}

}  // namespace

std::optional<QString> preferredSupportedLanguage(const QStringList& preferredLanguages) {
    if (preferredLanguages.isEmpty()) return std::nullopt;
    const QStringList parts = withLikelyScript(preferredLanguages.first()).split(u'-');
    for (qsizetype n = parts.size(); n >= 1; --n) {
        const QString candidate = parts.mid(0, n).join(u'-');
        if (LocalizationConfig::isSupported(candidate)) return candidate;
    }
    return parts.first();
}

std::optional<QString> preferredSupportedLanguage() {
    return preferredSupportedLanguage(systemPreferredLanguages());
}

QString nonisolatedLanguage() {
    if (auto stored = UserDefaults::standard().stringValue(QStringLiteral("tamvelo.preferredLocale")))
        return *stored;
    return preferredSupportedLanguage().value_or(QStringLiteral("en"));
}

QString lookup(const QString& key, const QString& language, const QString& bundlePath) {
    return runChain(key, language, bundlePath).text;
}

QString lookupFormatted(const QString& key, const QString& language,
                        std::span<const FormatArgument> args, const QString& bundlePath) {
    return format(runChain(key, language, bundlePath), key, args);
}

QString localized(const QString& key) {
    requireMainThread("L10n::localized");
    return lookup(key, LocalizationManager::shared().currentLocale());
}

QString localizedWith(const QString& key, std::span<const FormatArgument> args) {
    requireMainThread("L10n::localized");
    return lookupFormatted(key, LocalizationManager::shared().currentLocale(), args);
}

std::vector<FormatArgument> argumentsFromValues(const QVariantList& values) {
    std::vector<FormatArgument> args;
    for (const QVariant& value : values) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            args.emplace_back(value.toLongLong());
            break;
        case QMetaType::Double:
            // QML numbers arrive as doubles: whole ones are integers.
            if (value.toDouble() == double(value.toLongLong())) args.emplace_back(value.toLongLong());
            else args.emplace_back(value.toDouble());
            break;
        default:
            args.emplace_back(value.toString());
        }
    }
    return args;
}

QString localizedWithValues(const QString& key, const QVariantList& values) {
    return localizedWith(key, argumentsFromValues(values));
}

QString localized(const QString& key, std::initializer_list<FormatArgument> args) {
    return localizedWith(key, std::span<const FormatArgument>(args.begin(), args.size()));
}

QString localizedNonisolated(const QString& key) { return lookup(key, nonisolatedLanguage()); }

QString localizedNonisolated(const QString& key, std::initializer_list<FormatArgument> args) {
    return lookupFormatted(key, nonisolatedLanguage(),
                           std::span<const FormatArgument>(args.begin(), args.size()));
}

QString pluralKey(const QString& baseKey, qint64 count) {
    return baseKey + (count == 1 ? QStringLiteral(".one") : QStringLiteral(".other"));
}

}  // namespace tamvelo::L10n
