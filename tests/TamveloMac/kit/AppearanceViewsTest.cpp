// The views take their colours from the appearance provider: the screen background recolours
// when the appearance changes between light and dark. (The main window follows the theme,
// which ThemeTest covers.)
#include "Platform/UserDefaults.h"
#include "TamveloCore/AppearanceProvider.h"
#include "ViewEngine.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class AppearanceViewsTest : public testing::Test {
protected:
    void SetUp() override { qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Appearance", &m_appearance); }

    std::unique_ptr<QObject> create(const QByteArray& qml) {
        QQmlComponent component(&m_engine);
        component.setData("import Tamvelo\n" + qml, QUrl(QStringLiteral("qrc:/tests/Test.qml")));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    test::ScratchDir m_dir;
    UserDefaults m_defaults{m_dir.file("prefs.conf")};
    AppearanceProvider m_appearance{m_defaults};
    test::ViewEngine m_engine;
};

TEST_F(AppearanceViewsTest, PaletteHoldsEveryMemberInTheCurrentAppearance) {
    m_appearance.setAppearance(AppearanceProvider::Light);
    QVariantMap palette = m_appearance.palette();
    EXPECT_EQ(palette.size(), 30);
    EXPECT_EQ(palette.value("tamveloBackground").value<QColor>(), QColor("#FAFBFC"));
    EXPECT_EQ(palette.value("tamveloLive").value<QColor>(), QColor("#ef4444"));
    EXPECT_EQ(palette.value("tamveloBrandSubtle").value<QColor>().alphaF(), QColor::fromRgbF(0, 0, 0, 0.12f).alphaF());
    EXPECT_EQ(m_appearance.adaptive("#111111", "#eeeeee"), QColor("#111111"));
    m_appearance.setAppearance(AppearanceProvider::Dark);
    palette = m_appearance.palette();
    EXPECT_EQ(palette.value("tamveloBackground").value<QColor>(), QColor("#09090B"));
    EXPECT_EQ(palette.value("tamveloBrandAdaptive").value<QColor>(), QColor("#60a5fa"));
    EXPECT_EQ(palette.value("tamveloBackgroundLight").value<QColor>(), QColor("#FAFBFC"));  // one value
    EXPECT_EQ(m_appearance.adaptive("#111111", "#eeeeee"), QColor("#eeeeee"));
    EXPECT_EQ(m_appearance.hex("#fff"), QColor("#ffffff"));
}

TEST_F(AppearanceViewsTest, ScreenBackgroundLiesBehindTheContentAndFollowsTheAppearance) {
    m_appearance.setAppearance(AppearanceProvider::Light);
    auto root = create(
        "import QtQuick\n"
        "TamveloScreenBackground { width: 200; height: 100\n"
        "  Rectangle { objectName: \"content\"; width: 10; height: 10; anchors.centerIn: parent } }\n");
    ASSERT_TRUE(root);
    auto* background = root->findChild<QQuickItem*>("screenBackground");
    auto* content = root->findChild<QQuickItem*>("content");
    ASSERT_TRUE(background && content);
    EXPECT_EQ(background->size(), QSizeF(200, 100));
    EXPECT_EQ(background->property("color").value<QColor>(), QColor("#FAFBFC"));
    EXPECT_EQ(content->mapToItem(qobject_cast<QQuickItem*>(root.get()), QPointF(0, 0)), QPointF(95, 45));
    // Later siblings are drawn on top: the content's branch comes after the background.
    const QList<QQuickItem*> layers = qobject_cast<QQuickItem*>(root.get())->childItems();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0], background);
    EXPECT_EQ(content->parentItem(), layers[1]);
    m_appearance.setAppearance(AppearanceProvider::Dark);
    EXPECT_EQ(background->property("color").value<QColor>(), QColor("#09090B"));
}

}  // namespace
}  // namespace tamvelo
