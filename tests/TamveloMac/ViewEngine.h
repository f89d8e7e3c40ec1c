#pragma once
// An engine prepared as the program prepares its own: it loads the application's QML module and
// knows its types through the one registration the program uses. While it lives, a Repeater
// standing straight in a layout in any shown window fails the test.
#include "RepeatersInLayouts.h"
#include "TamveloMac/app/QmlTypes.h"

#include <QQmlEngine>

namespace tamvelo::test {

class ViewEngine : public QQmlEngine {
public:
    ViewEngine() { QmlTypes::prepare(*this); }

private:
    RepeatersInLayoutsCheck m_repeatersInLayouts;
};

}  // namespace tamvelo::test
