#include "TamveloMac/app/SharedBackendClient.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/KeychainSessionStorage.h"
#include "Platform/SystemKeychain.h"
#include "TamveloCore/SecureConfiguration.h"
#include "TamveloData/ApplicationKeychainNames.h"
#include "TamveloData/SupabaseClientFactory.h"
#include "TamveloMac/account/WebAuthenticationWindow.h"

namespace tamvelo::SharedBackend {

Keychain& keychain() { return SystemKeychain::shared(); }

BackendClient& client() {
    static BackendClient* const shared = [] {
        const QUrl url = SecureConfiguration::supabaseURL();
        const QString anonKey = SecureConfiguration::supabaseAnonKey();
        // Lives as long as the process: repositories and services hold references to it.
        return SupabaseClientFactory::makeClient(
                   url, anonKey, SecureConfiguration::googleRedirectURL(),
                   std::make_shared<KeychainSessionStorage>(
                       keychain(), QString::fromLatin1(ApplicationKeychainNames::kSessionService)),
                   QString::fromLatin1(ApplicationKeychainNames::kSessionKey),
                   std::make_shared<WebAuthenticationWindow>(keychain()))
            .release();
    }();
    return *shared;
}

}  // namespace tamvelo::SharedBackend
