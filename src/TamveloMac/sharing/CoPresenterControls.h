#pragma once
// Makes the two sides the page of a presentation another user shares owns: its co-presenter
// control service ("CoPresenterControls.make(page)") and its audience side
// ("CoPresenterControls.makeAudience(page)"), each over the given backend client with the
// device type "macos". GUI thread.
#include <QObject>

namespace tamvelo {

class BackendClient;
class CoPresenterControlService;
class SharedDeckAudience;

class CoPresenterControls final : public QObject {
    Q_OBJECT
public:
    // `client` outlives this object.
    explicit CoPresenterControls(BackendClient& client, QObject* parent = nullptr) : QObject(parent), m_client(client) {}

    // A new service owned by `owner` (the page), gone with it.
    Q_INVOKABLE tamvelo::CoPresenterControlService* make(QObject* owner);
    // A new audience side for `page`; it leaves its session and goes once the page has gone.
    Q_INVOKABLE tamvelo::SharedDeckAudience* makeAudience(QObject* page);

    // Registers the singleton and the service type with QML.
    static void registerWithQml(CoPresenterControls& instance);

private:
    BackendClient& m_client;
};

}  // namespace tamvelo
