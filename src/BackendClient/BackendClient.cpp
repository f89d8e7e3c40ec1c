#include "BackendClient/BackendClient.h"

#include "BackendClient/BackendTransport.h"
#include "BackendClient/MemorySessionStorage.h"
#include "Platform/JSONCoding.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace tamvelo {

namespace {

// The network access manager of clients that were given none; it lives as long as the
// application object, so it is never destroyed after the event loop's thread data.
QNetworkAccessManager& defaultNetwork() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

}  // namespace

BackendClient::BackendClient(QUrl url, QByteArray anonKey, BackendClientOptions options)
    : m_encoder(options.encoder ? options.encoder : &sharedJSONEncoder()),
      m_decoder(options.decoder ? options.decoder : &sharedJSONDecoder()) {
    QNetworkAccessManager& network = options.network ? *options.network : defaultNetwork();
    m_transport = std::make_unique<BackendTransport>(std::move(url), std::move(anonKey), network, options.headers);
    AuthClientOptions auth;
    auth.storage = options.sessionStorage ? options.sessionStorage : std::make_shared<MemorySessionStorage>();
    auth.storageKey = options.storageKey.value_or(QString::fromLatin1(kDefaultStorageKey));
    auth.redirectTo = options.redirectTo;
    auth.autoRefreshToken = options.autoRefreshToken;
    auth.clock = options.clock;
    auth.webAuthentication = options.webAuthentication;
    m_auth = std::make_unique<AuthClient>(*m_transport, std::move(auth));
    m_storage = std::make_unique<StorageClient>(*m_transport);
    m_functions = std::make_unique<FunctionsClient>(*m_transport);
    RealtimeClientOptions realtime = options.realtime;
    if (!realtime.clock) realtime.clock = options.clock;
    m_realtime = std::make_unique<RealtimeClient>(*m_transport, *m_auth, realtime);
}

// The realtime client listens to the auth client: it goes first.
BackendClient::~BackendClient() { m_realtime.reset(); }

AuthClient& BackendClient::auth() { return *m_auth; }
StorageClient& BackendClient::storage() { return *m_storage; }
FunctionsClient& BackendClient::functions() { return *m_functions; }
RealtimeClient& BackendClient::realtime() { return *m_realtime; }

std::shared_ptr<RealtimeChannel> BackendClient::channel(const QString& name, RealtimeChannelOptions options) {
    return m_realtime->channel(name, options);
}

QCoro::Task<> BackendClient::removeChannel(std::shared_ptr<RealtimeChannel> channel) {
    return m_realtime->removeChannel(std::move(channel));
}

TableQuery BackendClient::from(const QString& table) const {
    return TableQuery(*m_transport, BackendTransport::checkedSegment(table), *m_encoder, *m_decoder);
}

FilterBuilder BackendClient::rpc(const QString& name, std::optional<CountOption> count) const {
    return rpcJson(name, "{}", count);
}

FilterBuilder BackendClient::rpcJson(const QString& name, QByteArray params, std::optional<CountOption> count) const {
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + BackendTransport::checkedSegment(name);
    request.body = params.isEmpty() ? QByteArray("{}") : std::move(params);
    request.headers = {{"Content-Type", "application/json"}};
    if (count) {
        static const char* const names[] = {"count=exact", "count=planned", "count=estimated"};
        request.headers.append({QByteArray("Prefer"), QByteArray(names[int(*count)])});
    }
    return FilterBuilder(*m_transport, std::move(request), *m_decoder);
}

const QUrl& BackendClient::url() const { return m_transport->baseUrl(); }
const QByteArray& BackendClient::anonKey() const { return m_transport->anonKey(); }
BackendTransport& BackendClient::transport() { return *m_transport; }

}  // namespace tamvelo
