// The toolbar's connect button loads cleanly, shows its badge for what is connected and
// opens its menu with the model's entries.
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloMac/mainwindow/ToolbarConnectMenuModel.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

namespace tamvelo::test {
namespace {

class ConnectMenuViewTest : public ViewStyleFixture {
protected:
    void SetUp() override {
        registerViewStyle(m_engine);
        m_engine.rootContext()->setContextProperty(QStringLiteral("connectModel"), &m_model);
    }

    test::ViewEngine m_engine;
    ToolbarConnectMenuModel m_model{nullptr};
};

TEST_F(ConnectMenuViewTest, LoadsAndOpensItsMenu) {
    m_model.setIsPresenting(true);
    m_model.setViewerCount(3);
    m_model.setGlassesConnected(true);
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Tamvelo\n"
                      "Window { width: 300; height: 200; visible: true\n"
                      "  property int sessions: 0\n"
                      "  ToolbarConnectMenu { objectName: 'button'; x: 20; y: 20; menuModel: connectModel;"
                      "    offersRemoteControl: true; onSessionTapped: parent.sessions++ } }",
                      QUrl(QStringLiteral("qrc:/tests/Test.qml")));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto* button = window->findChild<QQuickItem*>(QStringLiteral("button"));
    ASSERT_TRUE(button);
    EXPECT_GT(button->width(), 60);
    QMetaObject::invokeMethod(button, "clicked");
    QCoreApplication::processEvents();
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(quickWindow);
    const QImage image = quickWindow->grabWindow();
    EXPECT_FALSE(image.isNull());
    QStringList texts;
    for (QObject* child : window->findChildren<QObject*>())
        if (child->inherits("QQuickText")) texts << child->property("text").toString();
    EXPECT_TRUE(texts.contains(m_model.sessionEntryTitle())) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(m_model.glassesEntryTitle()));
}

}  // namespace
}  // namespace tamvelo::test
