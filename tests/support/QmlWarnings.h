#pragma once
// A QML warning fails the test that printed it, as it fails a whole-program road: a view that
// is handed less than the program hands it, or that is wrong itself, says so on standard error.
#include <QRegularExpression>

namespace tamvelo::test {

// Installed once by a test program's entry point, before the application object.
void failTestsOnQmlWarnings();

// A warning a test provokes on purpose: one message matching `pattern` while this lives is
// printed without failing; the test fails if none came.
class ExpectedQmlWarning {
public:
    explicit ExpectedQmlWarning(const QString& pattern);
    ~ExpectedQmlWarning();
    ExpectedQmlWarning(const ExpectedQmlWarning&) = delete;
    ExpectedQmlWarning& operator=(const ExpectedQmlWarning&) = delete;

private:
    QRegularExpression m_pattern;
};

}  // namespace tamvelo::test
