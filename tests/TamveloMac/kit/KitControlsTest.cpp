// Every screen draws its buttons, switches, pickers, tabs, questions, text fields and areas, menus,
// check boxes and number steppers with the kit's own controls, which take the theme's colours in
// both schemes; Qt's plain controls of those kinds would show the style's default look instead.
#include "ViewEngine.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

// The plain controls the kit replaces, each made by name followed by its body.
const QRegularExpression kPlainControl(
    QStringLiteral(R"((?:^|[\s:;{]))"
                   R"((Switch|ComboBox|TabBar|TabButton|Dialog|TextField|TextArea|Menu|MenuItem|MenuSeparator|CheckBox|SpinBox)\s*\{)"),
    QRegularExpression::MultilineOption);

// The style's buttons, which not even the kit builds on: its buttons draw themselves on an Item or
// on the unstyled AbstractButton.
const QRegularExpression kPlainButton(QStringLiteral(R"((?:^|[\s:;{]))"
                                                     R"((Button|ToolButton|RoundButton)\s*\{)"),
                                      QRegularExpression::MultilineOption);

void addUses(const QRegularExpression& kinds, const QString& source, QStringList& found) {
    for (auto match = kinds.globalMatch(source); match.hasNext();) {
        const QRegularExpressionMatch hit = match.next();
        const int line = int(source.left(hit.capturedStart(1)).count(QLatin1Char('\n'))) + 1;
        found << QStringLiteral("line %1: %2").arg(line).arg(hit.captured(1));
    }
}

// Each use of a plain control in `source`, as "line N: Name"; the kit's own files may build on
// the plain controls it replaces, but not on the style's buttons.
QStringList plainControlsIn(const QString& source, bool inKit = false) {
    QStringList found;
    if (!inKit) addUses(kPlainControl, source, found);
    addUses(kPlainButton, source, found);
    return found;
}

struct SourceCase {
    const char* name;
    const char* qml;
    int plainControls;
    bool inKit = false;
};

class PlainControlScanTest : public testing::TestWithParam<SourceCase> {};

TEST_P(PlainControlScanTest, FindsPlainControls) {
    EXPECT_EQ(plainControlsIn(QString::fromUtf8(GetParam().qml), GetParam().inKit).size(), GetParam().plainControls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainControlScanTest,
    testing::Values(SourceCase{"kitControls", "TamveloSwitch {}\nTamveloComboBox { }\nTamveloDialog {\n}", 0},
                    SourceCase{"plainSwitch", "Item {\n    Switch { checked: true }\n}", 1},
                    SourceCase{"inlineComponent", "component Field: TextField {}", 1},
                    SourceCase{"oneLine", "Row { TabBar { TabButton {} } }", 2},
                    SourceCase{"ownControlsNamedAlike", "BrowserTabBar {}\nFolderDeleteDialog {}", 0},
                    SourceCase{"menuWithEntries", "Menu {\n    MenuItem { text: \"Open\" }\n    MenuSeparator {}\n}", 3},
                    SourceCase{"delegateMenuItem", "Instantiator { delegate: MenuItem {} }", 1},
                    SourceCase{"formControls", "Column { CheckBox {} SpinBox {} TextArea {} }", 3},
                    SourceCase{"kitFormControls", "TamveloMenu { TamveloMenuItem {} }\nTamveloCheckBox {}\nTamveloSpinBox {}\nTamveloTextArea {}", 0},
                    SourceCase{"propertyNames", "Item { property bool dialog: true; Text { text: \"Switch\" } }", 0},
                    SourceCase{"plainButtons", "Row { Button { text: \"Go\" } ToolButton {} RoundButton {} }", 3},
                    SourceCase{"delegateButton", "Repeater { delegate: Button {} }", 1},
                    SourceCase{"kitButtons", "TamveloButton {}\nIconButton {}\nTextButton {}\nAbstractButton {}\nTamveloTabButton {}", 0},
                    SourceCase{"kitBuildsOnPlainControls", "Switch {}\nTabButton {}", 0, true},
                    SourceCase{"kitButtonOnTheStyle", "Button {}", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KitControlsTest, ScreensUseTheKitsControls) {
    test::ViewEngine engine;  // the application's module, as the program loads it
    QStringList problems;
    int screens = 0;
    for (QDirIterator it(QStringLiteral(":/Tamvelo"), {QStringLiteral("*.qml")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const bool inKit = path.startsWith(QLatin1String(":/Tamvelo/kit/"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        screens += inKit ? 0 : 1;
        for (const QString& use : plainControlsIn(QString::fromUtf8(file.readAll()), inKit))
            problems << path + ' ' + use;
    }
    EXPECT_GT(screens, 100);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

}  // namespace
}  // namespace tamvelo
