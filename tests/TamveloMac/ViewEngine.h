#pragma once
// An engine prepared as the program prepares its own: it loads the application's QML module and
// knows its types through the one registration the program uses.
#include "TamveloMac/app/QmlTypes.h"

#include <QQmlEngine>

namespace tamvelo::test {

class ViewEngine : public QQmlEngine {
public:
    ViewEngine() { QmlTypes::prepare(*this); }
};

}  // namespace tamvelo::test
