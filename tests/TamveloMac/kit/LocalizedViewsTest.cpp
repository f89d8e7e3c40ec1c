// The localised views follow the application language: texts switch, the layout mirrors for
// Arabic, the picker lists every language and content below a localised environment is
// rebuilt on a change.
#include "Platform/UserDefaults.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

// Texts in English at first, with the theme and kit the picker's controls draw with.
class LocalizedViewsTest : public test::ViewStyleFixture {
protected:
    void SetUp() override { registerViewStyle(m_engine); }

    std::unique_ptr<QObject> create(const QByteArray& qml) {
        QQmlComponent component(&m_engine);
        component.setData("import Tamvelo\n" + qml, QUrl(QStringLiteral("qrc:/tests/Test.qml")));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    test::ViewEngine m_engine;
};

TEST_F(LocalizedViewsTest, EnvironmentFollowsTheLanguage) {
    EXPECT_EQ(m_localization->text("common.button.cancel"), "Cancel");
    EXPECT_EQ(m_localization->text("no.such.key"), "no.such.key");
    EXPECT_EQ(m_localization->languages().size(), 30);
    EXPECT_EQ(m_localization->languages().front().toMap().value("code"), "en");
    EXPECT_FALSE(m_localization->languages().front().toMap().value("showsName").toBool());
    m_localization->setLocale("ar");
    EXPECT_TRUE(m_localization->isRightToLeft());
    EXPECT_EQ(m_localization->locale().language(), QLocale::Arabic);
    EXPECT_EQ(m_localization->text("common.button.cancel"), QString::fromUtf8("إلغاء"));
    EXPECT_EQ(m_localization->text("no.such.key"), "no.such.key");
}

TEST_F(LocalizedViewsTest, LocalizedTextShowsTheKeyWhenMissing) {
    auto text = create("import QtQuick\nLocalizedText { key: \"common.button.done\" }\n");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text").toString(), "Done");
    auto missing = create("import QtQuick\nLocalizedText { key: \"no.such.key\" }\n");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->property("text").toString(), "no.such.key");
}

TEST_F(LocalizedViewsTest, EnvironmentRebuildsAndMirrorsOnChange) {
    auto root = create(
        "import QtQuick\n"
        "import QtQuick.Controls\n"
        "LocalizedEnvironment { width: 100; height: 100\n"
        "  property Item built: null\n"
        "  Control { readonly property bool isMirrored: LayoutMirroring.enabled\n"
        "            readonly property string localeName: locale.name\n"
        "            Component.onCompleted: parent.parent.built = this } }\n");
    ASSERT_TRUE(root);
    QObject* first = root->property("built").value<QObject*>();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->property("isMirrored").toBool());
    EXPECT_EQ(first->property("localeName").toString(), QLocale("en").name());
    m_localization->setLocale("ar");
    QObject* second = root->property("built").value<QObject*>();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->property("isMirrored").toBool());
    EXPECT_EQ(second->property("localeName").toString(), QLocale("ar").name());  // dates and numbers
}

TEST_F(LocalizedViewsTest, PickerChoosesAndStores) {
    auto picker = create("import QtQuick\nLanguagePicker {}\n");
    ASSERT_TRUE(picker);
    QObject* combo = picker->findChild<QObject*>("languageCombo");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->property("count").toInt(), 30);
    EXPECT_EQ(picker->property("selectedLocale").toString(), "en");
    ASSERT_TRUE(QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 5)));
    EXPECT_EQ(picker->property("selectedLocale").toString(), "de");
    EXPECT_EQ(m_manager->currentLocale(), "de");
    // Named in the language now in use: German in German is its own name, which the row shows once.
    auto row = create("import QtQuick\nLanguageRowView { code: \"de\"; isSelected: true }\n");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("nativeName").toString(), "Deutsch");
    EXPECT_EQ(row->property("localName").toString(), "Deutsch");
    auto english = create("import QtQuick\nLanguageRowView { code: \"en\" }\n");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->property("nativeName").toString(), "English");
    EXPECT_EQ(english->property("localName").toString(), "Englisch");
}

}  // namespace
}  // namespace tamvelo
