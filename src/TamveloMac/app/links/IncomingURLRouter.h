#pragma once
// Where an incoming link goes: the main window comes forward for every link; then the
// deep-link router may take it; otherwise the backend client's auth client may take it as
// the callback of the sign-in it is waiting for. Anything else is dropped without a message.
// GUI thread.
#include <functional>

class QUrl;

namespace tamvelo {

class DeepLinkHandling;
class ShellActions;

class IncomingURLRouter {
public:
    // Offers a link to the sign-in in progress; true when it took it.
    using AuthCallbackHandler = std::function<bool(const QUrl&)>;

    // `deepLinks` and `authCallbacks` may be absent while their subsystems are not there.
    IncomingURLRouter(ShellActions& shell, DeepLinkHandling* deepLinks, AuthCallbackHandler authCallbacks);

    enum class Outcome { DeepLink, SignInCallback, Dropped };
    Outcome handleOpenURL(const QUrl& url);

    void setDeepLinkHandler(DeepLinkHandling* deepLinks) { m_deepLinks = deepLinks; }

private:
    ShellActions& m_shell;
    DeepLinkHandling* m_deepLinks;
    AuthCallbackHandler m_authCallbacks;
};

}  // namespace tamvelo
