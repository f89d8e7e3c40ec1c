#pragma once
// Where an incoming link goes: the main window comes forward for every link; then the
// deep-link router may take it; otherwise, when it is the answer to a sign-in this instance
// started, the sign-in completes. Anything else is dropped without a message. GUI thread.
class QUrl;

namespace tamvelo {

class AuthCallbackHandling;
class DeepLinkHandling;
class ShellActions;
class SignInCallbackGate;

class IncomingURLRouter {
public:
    // `deepLinks`, `gate` and `callbacks` may be absent while their subsystems are not there.
    IncomingURLRouter(ShellActions& shell, DeepLinkHandling* deepLinks, SignInCallbackGate* gate,
                      AuthCallbackHandling* callbacks);

    enum class Outcome { DeepLink, SignInCallback, Dropped };
    Outcome handleOpenURL(const QUrl& url);

    void setDeepLinkHandler(DeepLinkHandling* deepLinks) { m_deepLinks = deepLinks; }
    void setSignIn(SignInCallbackGate* gate, AuthCallbackHandling* callbacks) {
        m_gate = gate;
        m_callbacks = callbacks;
    }

private:
    ShellActions& m_shell;
    DeepLinkHandling* m_deepLinks;
    SignInCallbackGate* m_gate;
    AuthCallbackHandling* m_callbacks;
};

}  // namespace tamvelo
