// The accessor manifest, the English tables and the code agree: every key that the
// application can look up has an English text whose specifiers take the accessor's arguments.
#include "TamveloCore/CoreResourceBundle.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationBundle.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct ManifestRow {
    QString namespaceName;
    QString member;
    QString key;
    QStringList args;
    QStringList flags;
};

QStringList dataLines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#')) lines.append(line);
    return lines;
}

QList<ManifestRow> manifest() {
    QList<ManifestRow> rows;
    for (const QString& line : dataLines(QStringLiteral(TAMVELO_L10N_DIR "/keys.tsv"))) {
        QStringList c = line.split(u'\t');
        while (c.size() < 5) c.append(QString());
        rows.append({c[0], c[1], c[2], c[3].split(u',', Qt::SkipEmptyParts),
                     c[4].split(u' ', Qt::SkipEmptyParts)});
    }
    return rows;
}

// Every key the application looks up, with the argument types its text must take.
QMap<QString, QStringList> requiredKeys() {
    QMap<QString, QStringList> keys;
    for (const ManifestRow& row : manifest()) {
        if (row.flags.contains("plural")) {
            keys.insert(row.key + ".one", {"i"});
            keys.insert(row.key + ".other", {"i"});
        } else if (row.flags.contains("joined")) {
            keys.insert(row.key, {"s"});
        } else {
            keys.insert(row.key, row.args);
        }
    }
    for (const QString& line : dataLines(QStringLiteral(TAMVELO_L10N_DIR "/keys-by-lookup.txt"))) {
        const QStringList c = line.split(u'\t');
        keys.insert(c[0], c.size() > 1 ? c[1].split(u',', Qt::SkipEmptyParts) : QStringList());
    }
    return keys;
}

// Keys written literally in calls of the lookups anywhere in the application's code.
QSet<QString> keysUsedInCode() {
    static const QRegularExpression call(
        QStringLiteral(R"re(localized(?:Nonisolated|With)?\(\s*(?:QStringLiteral\(\s*|u)?"([A-Za-z0-9_.]+)")re"));
    QSet<QString> keys;
    QDirIterator it(QStringLiteral(TAMVELO_SOURCE_DIR "/src"), {"*.cpp", "*.h", "*.qml"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();) keys.insert(m.next().captured(1));
    }
    return keys;
}

std::optional<QString> englishText(const QString& key) {
    const LocalizationBundle bundle(coreResourceBundle());
    const auto table = bundle.table(QStringLiteral("en"), L10n::rawValue(L10n::tableForKey(key)));
    if (!table) return std::nullopt;
    if (const auto it = table->plurals.constFind(key); it != table->plurals.constEnd()) {
        // A plural entry counts through its variables; its "other" form shows the specifier.
        for (const auto& variable : it->variables)
            if (variable.forms.contains("other")) return it->formatKey;
        return std::nullopt;
    }
    return table->text(key);
}

QStringList argumentTypes(const QString& text) {
    static const QRegularExpression specifierPattern(
        QStringLiteral(R"(%(?:\d+\$)?(?:#@\w+@|[-+ #0]*\d*(?:\.\d+)?(?:ll|l|h|hh|q|z|j|t)?([@dDiuUxXoOfFeEgGcCsS])))"));
    QString stripped = text;
    stripped.remove(QStringLiteral("%%"));
    QStringList types;
    for (auto m = specifierPattern.globalMatch(stripped); m.hasNext();) {
        const auto match = m.next();
        const QString conversion = match.captured(1);
        types.append(conversion.isEmpty() ? "i" : QStringView(u"@sS").contains(conversion[0]) ? "s" : "i");
    }
    return types;
}

TEST(L10nCatalogueTest, EveryKeyInTheManifestHasAnEnglishTextTakingItsArguments) {
    const auto keys = requiredKeys();
    ASSERT_GT(keys.size(), 1400);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const auto text = englishText(it.key());
        ASSERT_TRUE(text.has_value()) << "no English text for " << it.key().toStdString();
        EXPECT_EQ(argumentTypes(*text), it.value()) << it.key().toStdString() << ": " << text->toStdString();
    }
}

TEST(L10nCatalogueTest, EveryKeyUsedInCodeHasAnEnglishText) {
    const QSet<QString> used = keysUsedInCode();
    for (const QString& key : used) EXPECT_TRUE(englishText(key).has_value()) << key.toStdString();
}

TEST(L10nCatalogueTest, ManifestMatchesTheCatalogue) {
    const QList<ManifestRow> rows = manifest();
    QMap<QString, int> perNamespace;
    int nonisolated = 0;
    QSet<QString> members;
    for (const ManifestRow& row : rows) {
        ++perNamespace[row.namespaceName];
        if (row.flags.contains("nonisolated")) ++nonisolated;
        EXPECT_FALSE(members.contains(row.namespaceName + "." + row.member)) << row.member.toStdString();
        members.insert(row.namespaceName + "." + row.member);
    }
    // + the two texts of uploads left for later, + the two reasons a source file cannot be read,
    // + the text of a deck whose slides are gone
    EXPECT_EQ(rows.size(), 6 + 377 + 505 + 606 + 2 + 2 + 1);
    EXPECT_EQ(nonisolated, 5 + 12 + 9);
    EXPECT_EQ(perNamespace.value("Errors"), 22);
    EXPECT_EQ(perNamespace.value("Settings"), 172);
    EXPECT_EQ(perNamespace.value("Scripts"), 113);
    EXPECT_EQ(perNamespace.value("Common"), 56);
}

TEST(L10nAccessorTest, AccessorsReadTheirKeys) {
    EXPECT_EQ(L10n::Common::ok(), "OK");
    EXPECT_EQ(L10n::Common::delete_(), L10n::localized("common.button.delete"));
    EXPECT_EQ(L10n::Tab::connect(), L10n::Pairing::connectButton());
    EXPECT_EQ(L10n::Browser::quickAccess(), L10n::localized("browser.quickAccess"));
    EXPECT_NE(L10n::Browser::quickAccess(), L10n::Browser::quickAccessTitle());
    EXPECT_EQ(L10n::Rehearsal::minutesShort(5), "5 min");
    EXPECT_EQ(L10n::Duration::hoursMinutes(2, 5), "2 h 5 min");
    EXPECT_EQ(L10n::Navigator::slidePosition(3, 9), L10n::Widget::slidePosition(3, 9));
    EXPECT_EQ(L10n::App::versionInfo("1.2", "45"), "Version 1.2 (build 45)");
}

// The views show bare counts through the key "%lld" (and "#%lld", "(%lld)"): it reads as the
// decimal number in every language, and the English table holds it.
TEST(L10nAccessorTest, CountKeyIsTheBareNumber) {
    EXPECT_EQ(englishText("%lld"), std::optional<QString>("%lld"));
    EXPECT_EQ(L10n::localized("%lld", {qint64(42)}), "42");
    for (const char* language : {"en", "de", "ar", "zh-Hant"}) {
        const FormatArgument count[] = {qint64(-7)};
        EXPECT_EQ(L10n::lookupFormatted("%lld", language, count), "-7") << language;
    }
    EXPECT_EQ(englishText("..."), std::optional<QString>("..."));
    EXPECT_EQ(L10n::localized("#%lld", {qint64(12)}), "#12");
    EXPECT_EQ(L10n::localized("(%lld)", {qint64(3)}), "(3)");
}

TEST(L10nAccessorTest, ControllerCountFormatsOneJoinedText) {
    EXPECT_EQ(L10n::Pairing::controllerCount(2, 6), "2/6 connected");
    EXPECT_EQ(L10n::Pairing::controllerCount(0, 6), "0/6 connected");
    EXPECT_EQ(L10n::Pairing::controllerCount(-1, 6), "-1/6 connected");
    EXPECT_EQ(L10n::Pairing::controllerCount(12, 6), "12/6 connected");
}

TEST(L10nAccessorTest, PluralAccessorsPickTheirKeyByCount) {
    EXPECT_EQ(L10n::Session::viewerCount(1), "1 viewer");
    EXPECT_EQ(L10n::Session::viewerCount(0), "0 viewers");
    EXPECT_EQ(L10n::Session::viewerCount(-1), "-1 viewers");
    EXPECT_EQ(L10n::Share::linkUseCount(1), "Used 1 time");
    EXPECT_EQ(L10n::Share::linkUseCount(2), "Used 2 times");
}

TEST(L10nAccessorTest, CountsInPluralRuleFilesFollowTheLanguage) {
    EXPECT_EQ(L10n::Common::itemCount(1), "1 item");
    EXPECT_EQ(L10n::Common::itemCount(0), "0 items");
    EXPECT_EQ(L10n::Library::presentationsCount(3), "3 presentations");
}

}  // namespace
}  // namespace tamvelo
