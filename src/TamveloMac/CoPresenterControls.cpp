#include "TamveloMac/CoPresenterControls.h"

#include "TamveloData/CoPresenterControlService.h"
#include "TamveloMac/SharedBackendClient.h"

#include <QQmlEngine>

namespace tamvelo {

CoPresenterControlService* CoPresenterControls::make(QObject* owner) {
    auto* service = new CoPresenterControlService(sharedBackendClient(), QStringLiteral("macos"), nullptr,
                                                  owner ? owner : this);
    QQmlEngine::setObjectOwnership(service, QQmlEngine::CppOwnership);
    return service;
}

void CoPresenterControls::registerWithQml(CoPresenterControls& instance) {
    qmlRegisterUncreatableType<CoPresenterControlService>("Tamvelo", 1, 0, "CoPresenterControlService",
                                                          QStringLiteral("made by CoPresenterControls"));
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "CoPresenterControls", &instance);
}

}  // namespace tamvelo
