#pragma once
// Shared by the browser tests: waiting for the real engine, and one QML engine for the views.
#include <QQmlEngine>
#include <QtTest/QTest>
#include <functional>

namespace tamvelo::test {

// Waits (running the event loop) for something the web engine's own processes do.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

inline QQmlEngine& sharedQmlEngine() {
    static auto* engine = new QQmlEngine;
    return *engine;
}

}  // namespace tamvelo::test
