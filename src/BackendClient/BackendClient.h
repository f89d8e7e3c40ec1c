#pragma once
// The hosted-backend client: one object per backend, made once and shared; auth, tables,
// procedures, storage, edge functions and realtime channels (one shared connection per
// client) all go through it. Main thread only.
#include "BackendClient/AuthClient.h"
#include "BackendClient/FunctionsClient.h"
#include "BackendClient/RealtimeClient.h"
#include "BackendClient/StorageClient.h"
#include "BackendClient/TableQuery.h"

#include <QByteArray>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tamvelo {

class BackendTransport;

struct BackendClientOptions {
    // Auth. Without a storage the session lives in memory only.
    std::shared_ptr<AuthSessionStorage> sessionStorage;
    std::optional<QString> storageKey;  // "tamvelo.auth.token" when absent
    std::optional<QUrl> redirectTo;
    bool autoRefreshToken = true;
    std::shared_ptr<WebAuthenticationSession> webAuthentication;
    // Tables and procedures: the backend coders when null.
    const json::JSONEncoder* encoder = nullptr;
    const json::JSONDecoder* decoder = nullptr;
    // Everything: extra headers on every request; the network access and clock to use
    // (a process-wide network access manager and Clock::shared() when null).
    HeaderList headers;
    QNetworkAccessManager* network = nullptr;
    Clock* clock = nullptr;
    // Realtime timing; its clock defaults to `clock` above.
    RealtimeClientOptions realtime;
};

class BackendClient {
public:
    static constexpr auto kDefaultStorageKey = "tamvelo.auth.token";

    // `url` is the project address ("http://127.0.0.1:54321"); `anonKey` its public key.
    BackendClient(QUrl url, QByteArray anonKey, BackendClientOptions options = {});
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    AuthClient& auth();
    StorageClient& storage();
    FunctionsClient& functions();
    RealtimeClient& realtime();

    // Realtime channels, as RealtimeClient::channel() and removeChannel() make and remove them.
    std::shared_ptr<RealtimeChannel> channel(const QString& name, RealtimeChannelOptions options = {});
    QCoro::Task<> removeChannel(std::shared_ptr<RealtimeChannel> channel);

    // A table or view by name. Throws BackendError (InvalidRequest) for a name that is no
    // single path segment; so does rpc().
    TableQuery from(const QString& table) const;

    // A remote procedure with named parameters: a record (encoded with the client's
    // encoder, so its fields become "p_..." keys) or a QJsonObject; none sends "{}".
    FilterBuilder rpc(const QString& name, std::optional<CountOption> count = std::nullopt) const;
    template <typename T>
    FilterBuilder rpc(const QString& name, const T& params, std::optional<CountOption> count = std::nullopt) const {
        return rpcJson(name, m_encoder->encode(params), count);
    }
    FilterBuilder rpcJson(const QString& name, QByteArray params, std::optional<CountOption> count = std::nullopt) const;

    const QUrl& url() const;
    const QByteArray& anonKey() const;
    BackendTransport& transport();

private:
    std::unique_ptr<BackendTransport> m_transport;
    std::unique_ptr<AuthClient> m_auth;
    std::unique_ptr<StorageClient> m_storage;
    std::unique_ptr<FunctionsClient> m_functions;
    std::unique_ptr<RealtimeClient> m_realtime;
    const json::JSONEncoder* m_encoder;
    const json::JSONDecoder* m_decoder;
};

}  // namespace tamvelo
