#pragma once
// Builds the backend client with the options every repository relies on: PKCE sign-in with
// the given session storage, automatic token refresh, and the shared backend coders for
// table and procedure traffic, and the web sign-in window its OAuth flows open. The
// application builds its one client here and keeps it.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace tamvelo {

class AuthSessionStorage;
class BackendClient;
class WebAuthenticationSession;

namespace SupabaseClientFactory {

// Never fails; an unusable address or key shows up when the client is used.
std::unique_ptr<BackendClient> makeClient(const QUrl& projectURL, const QString& anonKey,
                                          const std::optional<QUrl>& redirectURL = std::nullopt,
                                          std::shared_ptr<AuthSessionStorage> sessionStorage = nullptr,
                                          const std::optional<QString>& storageKey = std::nullopt,
                                          std::shared_ptr<WebAuthenticationSession> webAuthentication = nullptr);

}  // namespace SupabaseClientFactory

}  // namespace tamvelo
