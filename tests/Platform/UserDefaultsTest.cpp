#include "Platform/UserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using tamvelo::UserDefaults;

TEST(UserDefaultsTest, KeepsTypedValuesAcrossInstances) {
    tamvelo::test::ScratchDir dir;
    const QString file = dir.file("prefs.conf");
    {
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.contains("showMenuBarIcon"));
        EXPECT_TRUE(defaults.boolValue("showMenuBarIcon", true));
        defaults.set("showMenuBarIcon", false);
        defaults.set("tamvelo.preferredLocale", "de");
        defaults.set("AppleLanguages", QStringList{"de", "en"});
        defaults.set("count", 42);
    }
    UserDefaults reopened(file);
    EXPECT_TRUE(reopened.contains("showMenuBarIcon"));
    EXPECT_FALSE(reopened.boolValue("showMenuBarIcon", true));
    EXPECT_EQ(reopened.stringValue("tamvelo.preferredLocale"), QString("de"));
    EXPECT_EQ(reopened.stringList("AppleLanguages"), (QStringList{"de", "en"}));
    EXPECT_EQ(reopened.intValue("count"), 42);
    EXPECT_EQ(reopened.stringValue("absent"), std::nullopt);
}

TEST(UserDefaultsTest, AnnouncesEveryChange) {
    tamvelo::test::ScratchDir dir;
    UserDefaults defaults(dir.file("prefs.conf"));
    QSignalSpy spy(&defaults, &UserDefaults::changed);
    defaults.set("macAppearance", "dark");
    defaults.remove("macAppearance");
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), "macAppearance");
    EXPECT_FALSE(defaults.contains("macAppearance"));
}

TEST(UserDefaultsTest, StandardFileCanBeReplacedWithoutDanglingReferences) {
    tamvelo::test::ScratchDir dir;
    UserDefaults& before = UserDefaults::standard();
    UserDefaults::setStandardFile(dir.file("other.conf"));
    before.set("still", "alive");  // the earlier instance stays usable
    EXPECT_EQ(UserDefaults::standard().filePath(), dir.file("other.conf"));
}
