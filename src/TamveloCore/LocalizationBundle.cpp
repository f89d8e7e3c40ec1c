#include "TamveloCore/LocalizationBundle.h"

#include "Platform/PropertyListParser.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <mutex>

namespace tamvelo {

namespace {

QHash<QString, PluralFormatEntry> readPlurals(const QString& path) {
    QHash<QString, PluralFormatEntry> entries;
    const auto root = plist::readFile(path);
    if (!root || root->typeId() != QMetaType::QVariantMap) return entries;
    const QVariantMap map = root->toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap entryMap = it.value().toMap();
        PluralFormatEntry entry;
        const QVariant formatKey = entryMap.value(QStringLiteral("NSStringLocalizedFormatKey"));
        if (formatKey.typeId() == QMetaType::QString) entry.formatKey = formatKey.toString();
        for (auto v = entryMap.cbegin(); v != entryMap.cend(); ++v) {
            if (v.value().typeId() != QMetaType::QVariantMap) continue;
            const QVariantMap var = v.value().toMap();
            if (var.value(QStringLiteral("NSStringFormatSpecTypeKey")).toString()
                != u"NSStringPluralRuleType")
                continue;
            PluralVariableForms forms;
            forms.valueType = var.value(QStringLiteral("NSStringFormatValueTypeKey")).toString();
            for (const char* category : {"zero", "one", "two", "few", "many", "other"}) {
                const QVariant text = var.value(QString::fromLatin1(category));
                if (text.typeId() == QMetaType::QString)
                    forms.forms.insert(QString::fromLatin1(category), text.toString());
            }
            entry.variables.insert(v.key(), forms);
        }
        entries.insert(it.key(), entry);
    }
    return entries;
}

struct TableCache {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const LocalizedTable>> tables;  // by table file base path
    QSet<QString> folders;  // language folders found to exist
};

TableCache& cache() {
    static TableCache instance;
    return instance;
}

}  // namespace


std::optional<QString> LocalizedTable::text(const QString& key) const {
    if (const auto it = plurals.constFind(key); it != plurals.constEnd()) return it->formatKey;
    if (const auto it = strings.constFind(key); it != strings.constEnd()) return *it;
    return std::nullopt;
}

QString LocalizationBundle::languageFolder(const QString& code) const {
    // A code is one name, never a path: anything that could leave the bundle finds nothing.
    if (code.isEmpty() || code.contains(u'/') || code.contains(u'\\') || code.startsWith(u'.'))
        return {};
    const QString folder = m_path + u'/' + code + QStringLiteral(".lproj");
    // Every localized text asks this, so a folder found once is not looked for again; a missing
    // one is, since a bundle being written (the validator's, a test's) can gain it.
    TableCache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (c.folders.contains(folder)) return folder;
    }
    if (!QFileInfo(folder).isDir()) return {};
    std::lock_guard lock(c.mutex);
    c.folders.insert(folder);
    return folder;
}

std::shared_ptr<const LocalizedTable> LocalizationBundle::table(const QString& code,
                                                                const QString& tableName) const {
    const QString folder = languageFolder(code);
    if (folder.isEmpty()) return nullptr;
    const QString base = folder + u'/' + tableName;
    TableCache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (const auto it = c.tables.constFind(base); it != c.tables.constEnd()) return *it;
    }
    auto table = std::make_shared<LocalizedTable>();
    if (auto strings = plist::readStringsTable(base + QStringLiteral(".strings")))
        table->strings = std::move(*strings);
    table->plurals = readPlurals(base + QStringLiteral(".stringsdict"));
    std::lock_guard lock(c.mutex);
    return *c.tables.insert(base, std::move(table));
}

}  // namespace tamvelo
