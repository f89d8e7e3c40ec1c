#include "TamveloMac/sharing/CoPresenterControls.h"

#include "TamveloData/CoPresenterControlService.h"
#include "TamveloMac/sharing/SharedDeckAudience.h"

#include <QQmlEngine>

namespace tamvelo {

CoPresenterControlService* CoPresenterControls::make(QObject* owner) {
    auto* service = new CoPresenterControlService(m_client, QStringLiteral("macos"), nullptr, owner ? owner : this);
    QQmlEngine::setObjectOwnership(service, QQmlEngine::CppOwnership);
    return service;
}

SharedDeckAudience* CoPresenterControls::makeAudience(QObject* page) {
    if (!page) return nullptr;
    auto* audience = new SharedDeckAudience(m_client, *page, this);
    QQmlEngine::setObjectOwnership(audience, QQmlEngine::CppOwnership);
    return audience;
}

void CoPresenterControls::registerWithQml(CoPresenterControls& instance) {
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "CoPresenterControls", &instance);
}

}  // namespace tamvelo
