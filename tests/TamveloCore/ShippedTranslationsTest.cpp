// The shipped string tables of every language, checked by the validators, and the plural
// categories checked against ICU's CLDR rules (the source the validator's list and PluralRules
// are written from).
#include "Platform/PropertyListParser.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/CoreResourceBundle.h"
#include "TamveloCore/FormatArgument.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationBundle.h"
#include "TamveloCore/LocalizationConfig.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloCore/LocalizationValidator.h"
#include "TamveloCore/PluralRules.h"
#include "TamveloCore/StringsdictValidator.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <vector>

namespace tamvelo {
namespace {

namespace SV = StringsdictValidator;

icu::Locale icuLocale(const QString& code) {
    QString name = code;
    name.replace(u'-', u'_');
    return icu::Locale(name.toUtf8().constData());
}

std::unique_ptr<icu::PluralRules> icuRules(const QString& code) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icuLocale(code), status));
    return U_SUCCESS(status) ? std::move(rules) : nullptr;
}

QSet<QString> icuCategories(const QString& code) {
    QSet<QString> result;
    const auto rules = icuRules(code);
    if (!rules) return result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> keywords(rules->getKeywords(status));
    if (!keywords) return result;
    while (const char* keyword = keywords->next(nullptr, status)) result.insert(QString::fromLatin1(keyword));
    return result;
}

// "few many one other": readable in a failure message.
std::string sorted(const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(u' ').toStdString();
}

std::vector<std::string> languageCodes() {
    std::vector<std::string> codes;
    for (const QString& code : LocalizationConfig::supportedLanguages()) codes.push_back(code.toStdString());
    return codes;
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class LanguageTablesTest : public testing::TestWithParam<std::string> {};

TEST_P(LanguageTablesTest, MatchEnglishAndTheLanguagesPluralRules) {
    const QString code = QString::fromStdString(GetParam());
    const QString bundle = coreResourceBundle();
    const ValidationResult result = LocalizationValidator::validate(code, bundle);
    for (const TableKeys& t : result.missingKeys)
        ADD_FAILURE() << t.table.toStdString() << ": " << t.keys.size() << " keys missing, first "
                      << t.keys.front().toStdString();
    for (const TableKeys& t : result.extraKeys)
        ADD_FAILURE() << t.table.toStdString() << ": keys not in English: " << t.keys.join(u", ").toStdString();
    for (const FormatMismatch& m : result.formatMismatches)
        ADD_FAILURE() << m.table.toStdString() << '/' << m.key.toStdString() << ": format specifiers differ from English";
    for (const auto& issue : SV::validate(code, bundle)) ADD_FAILURE() << SV::describe(issue).toStdString();

    // Exactly the categories the language uses: one it lacks is never chosen, one too many is dead text.
    const QSet<QString> expected = icuCategories(code);
    ASSERT_FALSE(expected.isEmpty());
    for (const QString& table : SV::stringsdictTables()) {
        for (const SV::PluralEntry& entry : SV::entries(table, code, bundle).value_or(QList<SV::PluralEntry>{}))
            for (const SV::PluralVariable& variable : entry.variables)
                EXPECT_EQ(sorted(variable.categories), sorted(expected))
                    << table.toStdString() << '/' << entry.key.toStdString() << '/' << variable.name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageTablesTest, testing::ValuesIn(languageCodes()), testName);

class PluralRulesAgreeWithIcuTest : public testing::TestWithParam<std::string> {};

TEST_P(PluralRulesAgreeWithIcuTest, CategoriesAndChoices) {
    const QString code = QString::fromStdString(GetParam());
    // The check demands a fixed set of forms; each is one the language really uses (the shipped
    // tables carry all of the language's forms, as above).
    const QSet<QString> demanded = SV::requiredCategories(code);
    EXPECT_TRUE(icuCategories(code).contains(demanded))
        << sorted(demanded) << " not within " << sorted(icuCategories(code));
    const auto rules = icuRules(code);
    ASSERT_TRUE(rules);
    QList<qint64> counts;
    for (qint64 n = 0; n <= 1200; ++n) counts.append(n);
    counts.append({1000000, 2000000, 1000001, 10000000});
    for (qint64 n : counts) {
        const icu::UnicodeString icu = rules->select(int32_t(n));
        const QString expected = QString::fromUtf16(reinterpret_cast<const char16_t*>(icu.getBuffer()), icu.length());
        ASSERT_EQ(PluralRules::category(code, n).toStdString(), expected.toStdString()) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PluralRulesAgreeWithIcuTest, testing::ValuesIn(languageCodes()), testName);

struct ShippedPluralCase {
    const char* name;
    QString language;
    qint64 count;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(ShippedPluralCase)

class ShippedPluralTest : public testing::TestWithParam<ShippedPluralCase> {};

// The shipped plural files give each count the form its language's rules call for.
TEST_P(ShippedPluralTest, CountPicksTheLanguagesForm) {
    const ShippedPluralCase& c = GetParam();
    const FormatArgument args[] = {c.count};
    EXPECT_EQ(L10n::lookupFormatted(QStringLiteral("common.slidesCount"), c.language, args, coreResourceBundle()),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ShippedPluralTest,
    testing::Values(ShippedPluralCase{"germanZeroIsPlural", "de", 0, "0 Folien"},
                    ShippedPluralCase{"germanOne", "de", 1, "1 Folie"},
                    ShippedPluralCase{"frenchZeroIsSingular", "fr", 0, "0 diapositive"},
                    ShippedPluralCase{"frenchMillion", "fr", 1000000, "1000000 de diapositives"},
                    ShippedPluralCase{"frenchMillionAndOne", "fr", 1000001, "1000001 diapositives"},
                    ShippedPluralCase{"portugueseZeroIsSingular", "pt", 0, "0 slide"},
                    ShippedPluralCase{"spanishMillion", "es", 2000000, "2000000 de diapositivas"},
                    ShippedPluralCase{"finnishPartitive", "fi", 3, "3 diaa"}));

// What the shipped tables hold for a key: the language's own text, else English (the chain's
// fallback while a language is still being translated).
QString shippedText(const QString& key, const QString& code) {
    const QString bundle = coreResourceBundle();
    for (const QString& language : {code, QStringLiteral("en")}) {
        const auto table = plist::readStringsTable(LocalizationBundle(bundle).languageFolder(language)
                                                   + QStringLiteral("/Common.strings"));
        if (table && table->contains(key)) return table->value(key);
    }
    return key;
}

struct SystemLanguageCase {
    const char* name;
    const char* locale;  // the system locale, as in LANG
    QString code;        // the table it must choose
};
TAMVELO_PRINT_CASE_BY_NAME(SystemLanguageCase)

class SystemLanguageTableTest : public testing::TestWithParam<SystemLanguageCase> {
protected:
    test::ScratchDir m_dir;
    UserDefaults m_defaults{m_dir.file("prefs.conf")};
};

// The system's language list picks the table the texts come from; the user's choice replaces
// it at once and at every later start.
TEST_P(SystemLanguageTableTest, ChoosesTheTableAndTheSettingOverridesIt) {
    const SystemLanguageCase& c = GetParam();
    const QStringList system = QLocale(QString::fromLatin1(c.locale)).uiLanguages();
    const QString key = QStringLiteral("common.button.cancel");
    const QString chosen = c.code == u"de" ? QStringLiteral("fr") : QStringLiteral("de");
    {
        LocalizationManager manager(m_defaults, [system] { return system; });
        ASSERT_EQ(manager.currentLocale().toStdString(), c.code.toStdString()) << system.join(u", ").toStdString();
        EXPECT_EQ(L10n::lookup(key, manager.currentLocale(), coreResourceBundle()), shippedText(key, c.code));
        manager.setLocale(chosen);
        EXPECT_EQ(L10n::lookup(key, manager.currentLocale(), coreResourceBundle()), shippedText(key, chosen));
    }
    LocalizationManager restarted(m_defaults, [system] { return system; });
    EXPECT_EQ(restarted.currentLocale(), chosen);
    EXPECT_NE(shippedText(key, chosen), shippedText(key, QStringLiteral("en")));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, SystemLanguageTableTest,
    testing::Values(SystemLanguageCase{"taiwan", "zh_TW", "zh-Hant"},
                    SystemLanguageCase{"hongKong", "zh_HK", "zh-Hant"},
                    SystemLanguageCase{"mainlandChina", "zh_CN", "zh"},
                    SystemLanguageCase{"brazil", "pt_BR", "pt"},
                    SystemLanguageCase{"portugal", "pt_PT", "pt"},
                    SystemLanguageCase{"austria", "de_AT", "de"},
                    SystemLanguageCase{"belgianFrench", "fr_BE", "fr"},
                    SystemLanguageCase{"norway", "nb_NO", "nb"},
                    SystemLanguageCase{"unsupportedSerbian", "sr_RS", "en"}));

}  // namespace
}  // namespace tamvelo
