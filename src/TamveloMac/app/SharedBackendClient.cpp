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

}  // namespace

Keychain& keychain() { return SystemKeychain::shared(); }

BackendClient& client() {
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
    processClient().reset();
    runPostedWorkLeft();
}

}  // namespace tamvelo::SharedBackend
