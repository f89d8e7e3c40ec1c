#pragma once
// Lets queued main-thread work (posted results, started tasks, yields) run until a condition
// holds. One definition for every test helper header, so that headers met in one unity batch
// agree on it.
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace tamvelo::test {

template <typename Condition>
bool runUntil(Condition done, int timeoutMs = 30'000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace tamvelo::test
