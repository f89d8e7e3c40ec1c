#pragma once
// An engine prepared as the program prepares its own: it loads the application's QML module and
// knows its types through the one registration the program uses. While it lives, a Repeater
// standing straight in a layout in any shown window fails the test.
#include "RepeatersInLayouts.h"
#include "TamveloMac/app/QmlTypes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>

namespace tamvelo::test {

class ViewEngine : public QQmlEngine {
public:
    ViewEngine() { QmlTypes::prepare(*this); }
    // A view closed in a test's body or teardown queues its released delegates (and what they
    // hold) for deletion outside any event loop, where nothing runs them: they go here, while
    // the engine they were made in still lives, not in a later test after it.
    ~ViewEngine() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    RepeatersInLayoutsCheck m_repeatersInLayouts;
};

}  // namespace tamvelo::test
