#pragma once
// Makes co-presenter control services for the views: the page of a presentation another user
// shares asks for one ("CoPresenterControls.make(page)") and owns it; each is built over the
// process's backend client with the device type "macos". GUI thread.
#include <QObject>

namespace tamvelo {

class CoPresenterControlService;

class CoPresenterControls final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A new service owned by `owner` (the page), gone with it.
    Q_INVOKABLE tamvelo::CoPresenterControlService* make(QObject* owner);

    // Registers the singleton and the service type with QML.
    static void registerWithQml(CoPresenterControls& instance);
};

}  // namespace tamvelo
