#pragma once
// Shared by the browser tests: waiting for the real engine, and one QML engine for the views.
#include <QQmlEngine>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace tamvelo::test {

// Waits (running the event loop) for something the web engine's own processes do.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

namespace detail {
inline QQmlEngine*& sharedQmlEngineSlot() {
    static QQmlEngine* engine = nullptr;
    return engine;
}

// Deletes the views' engine once every test has run, while the application still exists.
class SharedQmlEngineEnvironment final : public testing::Environment {
public:
    void TearDown() override { delete std::exchange(sharedQmlEngineSlot(), nullptr); }
};

inline testing::Environment* const sharedQmlEngineEnvironment =
    testing::AddGlobalTestEnvironment(new SharedQmlEngineEnvironment);
}  // namespace detail

// One QML engine for the views of every test, made on first use.
inline QQmlEngine& sharedQmlEngine() {
    QQmlEngine*& engine = detail::sharedQmlEngineSlot();
    if (!engine) engine = new QQmlEngine;
    return *engine;
}

}  // namespace tamvelo::test
