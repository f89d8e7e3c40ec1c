#pragma once
// A localisation bundle on disk for validator tests: files are written as they ship.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace tamvelo::test {

class BundleFixture {
public:
    QString path() const { return m_dir.path(); }

    void write(const QString& relative, const QByteArray& content) const {
        const QString file = m_dir.file(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void strings(const QString& language, const QString& table, const QMap<QString, QString>& entries) const {
        QByteArray text;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            text += "\"" + it.key().toUtf8() + "\" = \"" + it.value().toUtf8() + "\";\n";
        write(language + ".lproj/" + table + ".strings", text);
    }
    // A plural-rule file from raw XML dictionary entries.
    void stringsdict(const QString& language, const QString& table, const QByteArray& entries) const {
        write(language + ".lproj/" + table + ".stringsdict",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n");
    }

private:
    ScratchDir m_dir;
};

// One plural entry: a format key and one variable with the given categories.
inline QByteArray pluralEntry(const QByteArray& key, const QByteArray& formatKey, const QByteArray& variable,
                              const QMap<QByteArray, QByteArray>& forms, const QByteArray& valueType = "d") {
    QByteArray xml = "<key>" + key + "</key><dict><key>NSStringLocalizedFormatKey</key><string>" + formatKey
                     + "</string><key>" + variable
                     + "</key><dict><key>NSStringFormatSpecTypeKey</key><string>NSStringPluralRuleType</string>";
    if (!valueType.isEmpty()) xml += "<key>NSStringFormatValueTypeKey</key><string>" + valueType + "</string>";
    for (auto it = forms.cbegin(); it != forms.cend(); ++it) xml += "<key>" + it.key() + "</key><string>" + it.value() + "</string>";
    return xml + "</dict></dict>";
}

}  // namespace tamvelo::test
