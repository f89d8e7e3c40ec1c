#pragma once
// The application's one deep-link router, as the shell and the main window use it: incoming
// links are offered to it first (through DeepLinkHandling), the views reach it as "DeepLinks"
// (the join-by-link sheet), and the main window's deep-link wiring reads and resets it and
// follows the two flags it reacts to. GUI thread.
#include "TamveloMac/app/links/DeepLinkHandling.h"

#include <memory>

namespace tamvelo {

class BackendClient;
class DeepLinkRouter;
class MacMainDeepLinkModifier;

class AppDeepLinkRouting final : public DeepLinkHandling {
public:
    // `client` is the process's backend client and outlives this object.
    explicit AppDeepLinkRouting(BackendClient& client);
    ~AppDeepLinkRouting() override;

    bool handle(const QUrl& url) override;
    DeepLinkRouter& router() const { return *m_router; }

    // Makes the router known to the views as "DeepLinks".
    void registerWithQml();
    // Hands the router to the main window's deep-link wiring and lets it follow the router's
    // completed share-link joins and live-session links.
    void connectWindow(MacMainDeepLinkModifier& window);

private:
    std::unique_ptr<DeepLinkRouter> m_router;
};

}  // namespace tamvelo
