// A QML warning fails the test that printed it, whatever printed it (the engine, a binding, the
// view's own console); a warning the test declared is taken once, and is owed if it never came.
#include "ViewEngine.h"
#include "support/QmlWarnings.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tamvelo {
namespace {

struct WarningCase {
    const char* name;
    const char* qml;       // a view's body, loaded as the tests load views
    const char* declared;  // the warning the test declares, if any
    const char* failure;   // what the one failure says; none when empty
};
TAMVELO_PRINT_CASE_BY_NAME(WarningCase)

class QmlWarningsTest : public testing::TestWithParam<WarningCase> {};

TEST_P(QmlWarningsTest, FailsTheTestThatPrintedIt) {
    const WarningCase& c = GetParam();
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        std::optional<test::ExpectedQmlWarning> declared;
        if (*c.declared) declared.emplace(QString::fromLatin1(c.declared));
        test::ViewEngine engine;
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\n") + c.qml, QUrl(QStringLiteral("qrc:/tests/Warns.qml")));
        const std::unique_ptr<QObject> view(component.create());
        ASSERT_TRUE(view) << component.errorString().toStdString();
    }
    if (!*c.failure) {
        EXPECT_EQ(failures.size(), 0) << (failures.size() ? failures.GetTestPartResult(0).message() : "");
        return;
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(c.failure), std::string::npos)
        << failures.GetTestPartResult(0).message();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QmlWarningsTest,
    testing::Values(
        WarningCase{"Clean", "Item { width: 10 }", "", ""},
        WarningCase{"ReferenceError", "Item { width: missing.length }", "",
                    "QML warning: qrc:/tests/Warns.qml:2:8: ReferenceError: missing is not defined"},
        WarningCase{"UnableToAssign", "Item { property string title: ({}).missing }", "",
                    "Unable to assign [undefined] to QString"},
        WarningCase{"BindingLoop", "Item { width: height; height: width + 1 }", "", "Binding loop detected"},
        WarningCase{"ConsoleWarning", "Item { Component.onCompleted: console.warn('the view is odd') }", "",
                    "the view is odd"},
        WarningCase{"ConsoleLogIsNoWarning", "Item { Component.onCompleted: console.log('all is well') }", "", ""},
        WarningCase{"Declared", "Item { width: missing.length }", "missing is not defined", ""},
        WarningCase{"DeclaredTakesOnlyItsOwn", "Item { width: missing.length; property string title: ({}).missing }",
                    "missing is not defined", "Unable to assign [undefined] to QString"},
        WarningCase{"DeclaredButNeverCame", "Item { width: 10 }", "missing is not defined",
                    "the expected QML warning never came: missing is not defined"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamvelo
