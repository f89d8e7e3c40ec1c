#pragma once
// Makes co-presenter control services for the views: the page of a presentation another user
// shares asks for one ("CoPresenterControls.make(page)") and owns it; each is built over the
// given backend client (the process's one when none is given) with the device type "macos".
// GUI thread.
#include <QObject>

namespace tamvelo {

class BackendClient;
class CoPresenterControlService;

class CoPresenterControls final : public QObject {
    Q_OBJECT
public:
    // `client` outlives this object.
    explicit CoPresenterControls(BackendClient* client = nullptr, QObject* parent = nullptr)
        : QObject(parent), m_client(client) {}

    // A new service owned by `owner` (the page), gone with it.
    Q_INVOKABLE tamvelo::CoPresenterControlService* make(QObject* owner);

    // Registers the singleton and the service type with QML.
    static void registerWithQml(CoPresenterControls& instance);

private:
    BackendClient* m_client;
};

}  // namespace tamvelo
