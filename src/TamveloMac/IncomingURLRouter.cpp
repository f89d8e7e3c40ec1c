#include "TamveloMac/IncomingURLRouter.h"

#include "TamveloMac/AuthCallbackHandling.h"
#include "TamveloMac/DeepLinkHandling.h"
#include "TamveloMac/ShellActions.h"
#include "TamveloMac/SignInCallbackGate.h"

#include <QUrl>

namespace tamvelo {

IncomingURLRouter::IncomingURLRouter(ShellActions& shell, DeepLinkHandling* deepLinks, SignInCallbackGate* gate,
                                     AuthCallbackHandling* callbacks)
    : m_shell(shell), m_deepLinks(deepLinks), m_gate(gate), m_callbacks(callbacks) {}

IncomingURLRouter::Outcome IncomingURLRouter::handleOpenURL(const QUrl& url) {
    m_shell.bringMainWindowToFront();
    if (m_deepLinks && m_deepLinks->handle(url)) return Outcome::DeepLink;
    if (m_gate && m_callbacks) {
        if (const auto flow = m_gate->claimCallback(url)) {
            m_callbacks->completeSignIn(url, *flow);
            return Outcome::SignInCallback;
        }
    }
    return Outcome::Dropped;
}

}  // namespace tamvelo
