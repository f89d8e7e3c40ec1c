#include "TamveloData/ErrorTrackingClient.h"

#include "Platform/Error.h"
#include "Platform/JSONCoding.h"
#include "Platform/MainThread.h"
#include "TamveloData/ErrorEvent.h"
#include "TamveloData/SentryPrivacyScrubber.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

namespace tamvelo {

namespace {

struct SharedSlot {
    std::mutex lock;
    std::shared_ptr<ErrorTrackingClient> client;
};

SharedSlot& sharedSlot() {
    static SharedSlot* const slot = new SharedSlot;
    return *slot;
}

}  // namespace

std::optional<ErrorTrackingClient::Endpoint> ErrorTrackingClient::Endpoint::fromDSN(const QString& dsn) {
    const QUrl url(dsn.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty() ||
        url.userName().isEmpty())
        return std::nullopt;
    const QString project = url.path().section(u'/', -1);
    bool numeric = false;
    project.toULongLong(&numeric);
    if (!numeric) return std::nullopt;
    QUrl store;
    store.setScheme(url.scheme());
    store.setHost(url.host());
    store.setPort(url.port());
    store.setPath(url.path().section(u'/', 0, -2) + QStringLiteral("/api/") + project + QStringLiteral("/store/"));
    return Endpoint{store, url.userName().toUtf8()};
}

ErrorTrackingClient::ErrorTrackingClient(Endpoint endpoint, QNetworkAccessManager* network)
    : m_endpoint(std::move(endpoint)), m_network(network) {}

ErrorTrackingClient::~ErrorTrackingClient() = default;

std::shared_ptr<ErrorTrackingClient> ErrorTrackingClient::shared() {
    SharedSlot& slot = sharedSlot();
    std::lock_guard guard(slot.lock);
    return slot.client;
}

void ErrorTrackingClient::setShared(std::shared_ptr<ErrorTrackingClient> client) {
    SharedSlot& slot = sharedSlot();
    std::shared_ptr<ErrorTrackingClient> previous;
    {
        std::lock_guard guard(slot.lock);
        previous = std::exchange(slot.client, std::move(client));
    }
}

void ErrorTrackingClient::setUserId(std::optional<QString> userId) {
    std::lock_guard guard(m_mutex);
    m_userId = std::move(userId);
}

ErrorEvent ErrorTrackingClient::makeEvent(const std::exception& error, const ErrorTags& tags) const {
    ErrorEvent event;
    event.eventId = QUuid::createUuid().toString(QUuid::Id128);
    event.timestamp = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    if (!tags.isEmpty()) event.tags = QMap<QString, QString>(tags);
    {
        std::lock_guard guard(m_mutex);
        if (m_userId) {
            event.user.emplace();
            event.user->id = m_userId;
        }
    }
    ErrorEvent::Exception exception;
    exception.type = errorTypeName(error);
    exception.value = QString::fromUtf8(error.what());
    exception.mechanism = ErrorEvent::Mechanism{};
    event.exception.values << exception;
    return event;
}

QByteArray ErrorTrackingClient::encodeForSending(ErrorEvent event) {
    SentryPrivacyScrubber::scrub(event);
    return json::platformJSONEncoder().encode(event);
}

void ErrorTrackingClient::capture(const std::exception& error, const ErrorTags& tags) {
    QByteArray body = encodeForSending(makeEvent(error, tags));
    // Sending belongs to the main thread, where the network access lives.
    postToMainThread([weak = weak_from_this(), body = std::move(body)]() mutable {
        if (const auto self = weak.lock()) self->send(std::move(body));
    });
}

void ErrorTrackingClient::send(QByteArray body) {
    if (!m_network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_network = m_ownNetwork.get();
    }
    QNetworkRequest request(m_endpoint.storeURL);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Sentry-Auth",
                        "Sentry sentry_version=7, sentry_client=tamvelo/1.0, sentry_key=" + m_endpoint.publicKey);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = m_network->post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

}  // namespace tamvelo
