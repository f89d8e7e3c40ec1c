#include "TamveloMac/app/links/AppDeepLinkRouting.h"

#include "TamveloData/DeepLinkRouter.h"
#include "TamveloMac/mainwindow/modifiers/MacMainDeepLinkModifier.h"

#include <QQmlEngine>

namespace tamvelo {

AppDeepLinkRouting::AppDeepLinkRouting(BackendClient& client) : m_router(std::make_unique<DeepLinkRouter>(client)) {}

AppDeepLinkRouting::~AppDeepLinkRouting() = default;

bool AppDeepLinkRouting::handle(const QUrl& url) { return m_router->handle(url); }

void AppDeepLinkRouting::registerWithQml() {
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "DeepLinks", m_router.get());
}

void AppDeepLinkRouting::connectWindow(MacMainDeepLinkModifier& window) {
    DeepLinkRouter* router = m_router.get();
    MacMainDeepLinkModifier::Router hooks;
    hooks.clearDidCompleteJoin = [router] { router->setDidCompleteJoin(false); };
    hooks.reset = [router] { router->reset(); };
    hooks.pendingSessionCode = [router]() -> std::optional<QString> {
        const auto& action = router->pendingAction();
        if (!action || action->kind != DeepLinkRouter::PendingAction::Kind::joinSession) return std::nullopt;
        return action->code;
    };
    window.setRouter(std::move(hooks));
    QObject::connect(router, &DeepLinkRouter::didCompleteJoinChanged, &window,
                     &MacMainDeepLinkModifier::didCompleteJoinChanged);
    QObject::connect(router, &DeepLinkRouter::showSessionJoinConfirmationChanged, &window,
                     &MacMainDeepLinkModifier::showSessionJoinConfirmationChanged);
}

}  // namespace tamvelo
