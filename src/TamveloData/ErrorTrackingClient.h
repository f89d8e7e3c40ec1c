#pragma once
// Our client of the hosted error-tracking service: turns an error and its tags into an event,
// scrubs it and posts it to the configured project. Nothing is ever sent without a configured
// endpoint, and no event leaves unscrubbed.
#include "TamveloDomain/ErrorReporter.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <mutex>
#include <optional>

class QNetworkAccessManager;

namespace tamvelo {

struct ErrorEvent;

// Always held by a shared pointer: events are sent later from the main thread.
class ErrorTrackingClient : public std::enable_shared_from_this<ErrorTrackingClient> {
public:
    // Where events go, read from a project address of the form
    // "https://<public key>@<host>[:port]/<project id>".
    struct Endpoint {
        QUrl storeURL;
        QByteArray publicKey;
        static std::optional<Endpoint> fromDSN(const QString& dsn);
    };

    explicit ErrorTrackingClient(Endpoint endpoint, QNetworkAccessManager* network = nullptr);
    ~ErrorTrackingClient();

    // The client in use, or none while error tracking is off.
    static std::shared_ptr<ErrorTrackingClient> shared();
    static void setShared(std::shared_ptr<ErrorTrackingClient> client);

    // The signed-in user's id: attached to events only so that the scrubber can remove it
    // from every text; it never leaves the process. Safe from any thread.
    void setUserId(std::optional<QString> userId);

    // Sends one event for the error; the tags become the event's tags when there are any.
    // Safe from any thread: the event is built at once and sent from the main thread.
    void capture(const std::exception& error, const ErrorTags& tags);

    // The event as captured, before scrubbing.
    ErrorEvent makeEvent(const std::exception& error, const ErrorTags& tags) const;
    // The body that is sent: the scrubbed event as JSON.
    static QByteArray encodeForSending(ErrorEvent event);
    const Endpoint& endpoint() const { return m_endpoint; }

private:
    void send(QByteArray body);

    Endpoint m_endpoint;
    QNetworkAccessManager* m_network;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    mutable std::mutex m_mutex;
    std::optional<QString> m_userId;
};

}  // namespace tamvelo
