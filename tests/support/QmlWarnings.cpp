#include "support/QmlWarnings.h"

#include <QMutex>
#include <QMutexLocker>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tamvelo::test {
namespace {

// The engine's own categories, and the texts the whole-program suite also fails a road on: an
// engine warning names its file ("qrc:/Tamvelo/...qml:12: TypeError: ...").
bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtWarningMsg && type != QtCriticalMsg) return false;
    const QLatin1StringView category(context.category ? context.category : "");
    if (category == QLatin1StringView("qml") || category == QLatin1StringView("js") ||
        category.startsWith(QLatin1StringView("qt.qml")))
        return true;
    static const QRegularExpression text(QStringLiteral(
        R"(^(file|qrc):|\.qml:\d+|Binding loop|TypeError|ReferenceError|Unable to assign|is not a type)"
        R"(|Cannot read property|has already been deleted|Detected anchors)"));
    return text.match(message).hasMatch();
}

struct Expectation {
    const QRegularExpression* pattern;
    bool met = false;
};

QMutex expectationsLock;
std::vector<Expectation> expectations;  // the innermost last

// Whether an open expectation takes the message (each takes one).
bool takenAsExpected(const QString& message) {
    QMutexLocker locker(&expectationsLock);
    const auto waiting = std::find_if(expectations.rbegin(), expectations.rend(), [&](const Expectation& e) {
        return !e.met && e.pattern->match(message).hasMatch();
    });
    if (waiting == expectations.rend()) return false;
    waiting->met = true;
    return true;
}

QtMessageHandler printer = nullptr;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (printer) printer(type, context, message);
    if (isQmlWarning(type, context, message) && !takenAsExpected(message))
        ADD_FAILURE() << "QML warning: " << message.toStdString();
}

}  // namespace

void failTestsOnQmlWarnings() { printer = qInstallMessageHandler(&handle); }

ExpectedQmlWarning::ExpectedQmlWarning(const QString& pattern) : m_pattern(pattern) {
    QMutexLocker locker(&expectationsLock);
    expectations.push_back({&m_pattern});
}

ExpectedQmlWarning::~ExpectedQmlWarning() {
    bool met = false;
    {
        QMutexLocker locker(&expectationsLock);
        const auto mine = std::find_if(expectations.begin(), expectations.end(),
                                       [this](const Expectation& e) { return e.pattern == &m_pattern; });
        met = mine->met;
        expectations.erase(mine);
    }
    EXPECT_TRUE(met) << "the expected QML warning never came: " << m_pattern.pattern().toStdString();
}

}  // namespace tamvelo::test
