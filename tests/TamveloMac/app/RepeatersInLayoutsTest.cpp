// No Repeater stands straight in a Qt Quick layout (see RepeatersInLayouts.h): every shown view is
// walked at each frame by the view tests' engine, and every view file of the module is read, so
// also a view no test shows is held to it.
#include "ViewEngine.h"
#include "support/QmlWarnings.h"
#include "support/QuickItems.h"
#include "support/RunUntil.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tamvelo {
namespace {

const QSet<QString> kLayouts{QStringLiteral("ColumnLayout"), QStringLiteral("RowLayout"), QStringLiteral("GridLayout")};

// A QML file's text without its comments and string literals, which may hold braces.
QString codeOf(const QString& text) {
    static const QRegularExpression noise(QStringLiteral(R"("(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|//[^\n]*|/\*.*?\*/)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString code = text;
    return code.replace(noise, QStringLiteral("\"\""));
}

const QRegularExpression& objectOpening() {
    // "Type {" or "property: Type {" opens an object; a bare "{" opens a block or a value.
    static const QRegularExpression opening(QStringLiteral(R"(([A-Za-z_][\w.]*)\s*\{|\{|\})"));
    return opening;
}

// The type each view file and inline component of the module stands on, by name.
QHash<QString, QString> rootTypes(const QHash<QString, QString>& files) {
    static const QRegularExpression first(QStringLiteral(R"(^\s*([A-Z]\w*)\s*\{)"), QRegularExpression::MultilineOption);
    static const QRegularExpression inlineComponent(QStringLiteral(R"(\bcomponent\s+(\w+)\s*:\s*([A-Z]\w*))"));
    QHash<QString, QString> roots;
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString name = file.key().section(QLatin1Char('/'), -1).chopped(4);
        if (const auto match = first.match(file.value()); match.hasMatch()) roots.insert(name, match.captured(1));
        for (auto it = inlineComponent.globalMatch(file.value()); it.hasNext();) {
            const auto match = it.next();
            roots.insert(match.captured(1), match.captured(2));
        }
    }
    return roots;
}

bool isLayout(QString type, const QHash<QString, QString>& roots) {
    for (int hops = 0; hops < 16 && !type.isEmpty(); ++hops) {
        if (kLayouts.contains(type)) return true;
        const QString next = roots.value(type);
        if (next == type) break;
        type = next;
    }
    return false;
}

// "file:line: parent" for each Repeater whose enclosing object is a layout.
QStringList repeatersInLayouts(const QHash<QString, QString>& files) {
    const QHash<QString, QString> roots = rootTypes(files);
    QStringList found;
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString& code = file.value();
        QStringList objects;  // the enclosing objects' types, "" for a block
        for (auto it = objectOpening().globalMatch(code); it.hasNext();) {
            const auto match = it.next();
            if (match.captured(0) == QLatin1String("}")) {
                if (!objects.isEmpty()) objects.removeLast();
                continue;
            }
            const QString type = match.captured(1).section(QLatin1Char('.'), -1);
            const bool isObject = !type.isEmpty() && type.at(0).isUpper();
            if (isObject && type == QLatin1String("Repeater")) {
                QString parent;
                for (auto outer = objects.crbegin(); outer != objects.crend() && parent.isEmpty(); ++outer) parent = *outer;
                if (isLayout(parent, roots))
                    found << QStringLiteral("%1:%2: in %3")
                                 .arg(file.key())
                                 .arg(code.left(match.capturedStart()).count(QLatin1Char('\n')) + 1)
                                 .arg(parent);
            }
            objects << (isObject ? type : QString());
        }
    }
    found.sort();
    return found;
}

TEST(RepeatersInLayoutsTest, NoViewFileOfTheModulePutsARepeaterStraightInALayout) {
    QHash<QString, QString> files;
    for (QDirIterator it(QStringLiteral(":/Tamvelo"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        files.insert(file.fileName(), codeOf(QString::fromUtf8(file.readAll())));
    }
    ASSERT_GT(files.size(), 100);  // the module's views, not an empty folder
    const QStringList found = repeatersInLayouts(files);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The reading of the files itself, on shapes the module's views use.
struct LayoutSourceCase {
    const char* name;
    const char* qml;
    int found;
};
TAMVELO_PRINT_CASE_BY_NAME(LayoutSourceCase)

class RepeatersInLayoutsSourceTest : public testing::TestWithParam<LayoutSourceCase> {};

TEST_P(RepeatersInLayoutsSourceTest, FindsEachRepeaterStraightInALayout) {
    const QHash<QString, QString> files{{QStringLiteral("View.qml"), codeOf(QString::fromUtf8(GetParam().qml))},
                                        {QStringLiteral("Strip.qml"), QStringLiteral("RowLayout { }")}};
    EXPECT_EQ(repeatersInLayouts(files).size(), GetParam().found) << repeatersInLayouts(files).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatersInLayoutsSourceTest,
    testing::Values(
        LayoutSourceCase{"InAColumnLayout", "ColumnLayout { Text {} Repeater { model: 2; Text {} } }", 1},
        LayoutSourceCase{"InAGridLayoutAsContentItem", "Pane { contentItem: GridLayout { Repeater { model: 2; Item {} } } }", 1},
        LayoutSourceCase{"InAViewStandingOnALayout", "Strip { Repeater { model: 2; Item {} } }", 1},
        LayoutSourceCase{"InAnInlineLayoutComponent", "Item { component Bar: RowLayout {} Bar { Repeater { model: 1; Item {} } } }", 1},
        LayoutSourceCase{"BehindBracesInStringsAndComments",
                   "ColumnLayout { property string s: \"}}\" // }\n /* } */ Repeater { model: 1; Item {} } }", 1},
        LayoutSourceCase{"InAColumnInALayout", "ColumnLayout { Column { Repeater { model: 2; Text {} } } }", 0},
        LayoutSourceCase{"InAFlowAfterABlock", "RowLayout { function f() { if (1) { } } Flow { Repeater { model: 2 } } }", 0},
        LayoutSourceCase{"InADelegateOfARepeaterInAColumn",
                   "ColumnLayout { Column { Repeater { model: 1; delegate: RowLayout { Repeater { model: 1 } } } } }", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The walk of shown windows: a Repeater straight in a layout is a QML warning at its line, so it
// fails the test showing it; in a positioner it is none.
struct LayoutShownCase {
    const char* name;
    const char* qml;
    const char* warning;  // none when empty
};
TAMVELO_PRINT_CASE_BY_NAME(LayoutShownCase)

class RepeatersInLayoutsShownTest : public testing::TestWithParam<LayoutShownCase> {};

TEST_P(RepeatersInLayoutsShownTest, TheViewEngineReportsARepeaterStraightInALayout) {
    const LayoutShownCase& c = GetParam();
    std::optional<test::ExpectedQmlWarning> expected;
    if (*c.warning) expected.emplace(QString::fromLatin1(c.warning));
    test::ViewEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport QtQuick.Layouts\n") + c.qml,
                      QUrl(QStringLiteral("qrc:/tests/Repeated.qml")));
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(item) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(200, 200);
    item->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(test::runUntil([&] { return window.isExposed(); }));
    item->setWidth(150);  // a frame after the first
    test::settle();
    item.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatersInLayoutsShownTest,
    testing::Values(
        LayoutShownCase{"InAColumnLayout", "ColumnLayout { Repeater { model: 2; Text { text: index } } }",
                  R"(Repeated\.qml:3:16: .*a Repeater stands straight in a QQuickColumnLayout)"},
        LayoutShownCase{"DeepInAGridLayout", "Item { Item { GridLayout { columns: 2; Repeater { model: 3; Item {} } } } }",
                  R"(Repeated\.qml:3:40: .*straight in a QQuickGridLayout)"},
        LayoutShownCase{"InAColumnInAColumnLayout", "ColumnLayout { Column { Repeater { model: 2; Text { text: index } } } }", ""},
        LayoutShownCase{"InARowOutsideALayout", "Row { Repeater { model: 2; Text { text: index } } }", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamvelo
