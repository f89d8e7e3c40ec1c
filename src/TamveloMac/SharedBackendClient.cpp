#include "TamveloMac/SharedBackendClient.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/KeychainSessionStorage.h"
#include "Platform/SystemKeychain.h"
#include "TamveloCore/SecureConfiguration.h"
#include "TamveloData/ApplicationKeychainNames.h"
#include "TamveloMac/WebAuthenticationWindow.h"

namespace tamvelo::SharedBackend {

Keychain& keychain() {
    static SystemKeychain store;
    return store;
}

BackendClient& client() {
    static BackendClient* const shared = [] {
        const QUrl url = SecureConfiguration::supabaseURL();
        const QString anonKey = SecureConfiguration::supabaseAnonKey();
        BackendClientOptions options;
        options.sessionStorage = std::make_shared<KeychainSessionStorage>(keychain(), QString::fromLatin1(ApplicationKeychainNames::kSessionService));
        options.storageKey = QString::fromLatin1(ApplicationKeychainNames::kSessionKey);
        options.redirectTo = SecureConfiguration::googleRedirectURL();
        options.webAuthentication = std::make_shared<WebAuthenticationWindow>();
        // Lives as long as the process: repositories and services hold references to it.
        return new BackendClient(url, anonKey.toUtf8(), std::move(options));
    }();
    return *shared;
}

}  // namespace tamvelo::SharedBackend
