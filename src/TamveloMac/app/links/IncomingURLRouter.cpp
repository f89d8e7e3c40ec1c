#include "TamveloMac/app/links/IncomingURLRouter.h"

#include "TamveloMac/app/links/DeepLinkHandling.h"
#include "TamveloMac/app/ShellActions.h"

#include <QUrl>

namespace tamvelo {

IncomingURLRouter::IncomingURLRouter(ShellActions& shell, DeepLinkHandling* deepLinks,
                                     AuthCallbackHandler authCallbacks)
    : m_shell(shell), m_deepLinks(deepLinks), m_authCallbacks(std::move(authCallbacks)) {}

IncomingURLRouter::Outcome IncomingURLRouter::handleOpenURL(const QUrl& url) {
    m_shell.bringMainWindowToFront();
    if (m_deepLinks && m_deepLinks->handle(url)) return Outcome::DeepLink;
    if (m_authCallbacks && m_authCallbacks(url)) return Outcome::SignInCallback;
    return Outcome::Dropped;
}

}  // namespace tamvelo
