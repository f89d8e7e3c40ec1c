#include "TamveloMac/app/SharedBackendClient.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/KeychainSessionStorage.h"
#include "Platform/MainThread.h"
#include "Platform/SystemKeychain.h"
#include "TamveloCore/SecureConfiguration.h"
#include "TamveloData/ApplicationKeychainNames.h"
#include "TamveloData/SupabaseClientFactory.h"
#include "TamveloMac/account/WebAuthenticationWindow.h"

namespace tamvelo::SharedBackend {

namespace {

std::unique_ptr<BackendClient>& processClient() {
    static std::unique_ptr<BackendClient> client;
    return client;
}

// Set by end(): a client asked for afterwards would be a second one, with a session of its own,
// made while the application goes; that is a defect of the caller's order, never a client to give.
bool& processClientEnded() {
    static bool ended = false;
    return ended;
}

}  // namespace

Keychain& keychain() { return SystemKeychain::shared(); }

BackendClient& client() {
    if (processClientEnded()) qFatal("SharedBackend::client() called after SharedBackend::end()");
    std::unique_ptr<BackendClient>& client = processClient();
    if (!client) {
        const QUrl url = SecureConfiguration::supabaseURL();
        const QString anonKey = SecureConfiguration::supabaseAnonKey();
        client = SupabaseClientFactory::makeClient(
            url, anonKey, SecureConfiguration::googleRedirectURL(),
            std::make_shared<KeychainSessionStorage>(keychain(),
                                                     QString::fromLatin1(ApplicationKeychainNames::kSessionService)),
            QString::fromLatin1(ApplicationKeychainNames::kSessionKey),
            std::make_shared<WebAuthenticationWindow>(keychain()));
    }
    return *client;
}

void end() {
    processClientEnded() = true;
    processClient().reset();
    runPostedWorkLeft();
}

}  // namespace tamvelo::SharedBackend
