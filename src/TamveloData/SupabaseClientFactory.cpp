#include "TamveloData/SupabaseClientFactory.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONCoding.h"

namespace tamvelo::SupabaseClientFactory {

std::unique_ptr<BackendClient> makeClient(const QUrl& projectURL, const QString& anonKey,
                                          const std::optional<QUrl>& redirectURL,
                                          std::shared_ptr<AuthSessionStorage> sessionStorage,
                                          const std::optional<QString>& storageKey,
                                          std::shared_ptr<WebAuthenticationSession> webAuthentication) {
    BackendClientOptions options;
    options.sessionStorage = std::move(sessionStorage);
    options.storageKey = storageKey;
    options.redirectTo = redirectURL;
    options.autoRefreshToken = true;
    options.webAuthentication = std::move(webAuthentication);
    options.encoder = &sharedJSONEncoder();
    options.decoder = &sharedJSONDecoder();
    // Realtime: no extra headers; one shared connection opened by the first subscription.
    options.realtime.heartbeatInterval = std::chrono::seconds(25);
    options.realtime.reconnectDelay = std::chrono::seconds(7);
    options.realtime.timeout = std::chrono::seconds(10);
    options.realtime.maxReconnectAttempts = 5;
    options.realtime.disconnectOnSessionLoss = true;
    return std::make_unique<BackendClient>(projectURL, anonKey.toUtf8(), std::move(options));
}

}  // namespace tamvelo::SupabaseClientFactory
