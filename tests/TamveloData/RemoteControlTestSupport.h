#pragma once
// Controllers on a control channel in the remote-control tests: a device's pairing through the
// stand-in's edge function, broadcasts collected as they arrive, and waiting for them.
#include "BackendClient/BackendClient.h"
#include "BackendClient/RealtimeChannel.h"
#include "BackendClient/RealtimeClient.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/EdgeFunctionRequest.h"

#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <functional>
#include <memory>
#include <vector>

namespace tamvelo::test {

// Runs the event loop until `done` holds (network events only; nothing here waits on a timer
// of the code under test). False when the backend did not deliver within `seconds`.
inline bool spinUntil(const std::function<bool()>& done, int seconds = 30) {
    const QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

struct FunctionAnswer {
    int status = 0;
    QJsonObject body;
};

// Calls an edge function of the stand-in as `user`.
inline FunctionAnswer callFunction(TestUser& user, const QString& name, const QJsonObject& body) {
    QNetworkAccessManager network;
    const QNetworkRequest request = EdgeFunctionRequest::make(user.client->url(), user.client->anonKey(),
                                                              user.session.accessToken, name);
    const EdgeFunctionResponse response = awaitTask(
        EdgeFunctionRequest::send(network, request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    return {response.status, QJsonDocument::fromJson(response.body).object()};
}

inline FunctionAnswer pairDevice(TestUser& device, const QString& code) {
    return callFunction(device, QStringLiteral("presentation-control-pair"),
                        QJsonObject{{QStringLiteral("pairingCode"), code}, {QStringLiteral("deviceType"), QStringLiteral("web")},
                                    {QStringLiteral("displayName"), QStringLiteral("Glasses")}});
}

// The sender's messages of one event on a channel, as they arrive.
class MessageRecorder {
public:
    MessageRecorder(RealtimeChannel& channel, const QString& event) {
        auto stream = std::make_shared<AsyncStream<QJsonObject>>(channel.broadcastStream(event));
        m_task = startTask([stream, seen = m_seen](CancellationToken token) -> QCoro::Task<> {
            while (auto message = co_await stream->next(token))
                seen->push_back(message->value(QStringLiteral("payload")).toObject());
        });
    }
    ~MessageRecorder() { m_task.cancel(); }
    const std::vector<QJsonObject>& seen() const { return *m_seen; }
    bool waitFor(std::size_t count) const {
        return spinUntil([&] { return m_seen->size() >= count; });
    }

private:
    std::shared_ptr<std::vector<QJsonObject>> m_seen = std::make_shared<std::vector<QJsonObject>>();
    TaskHandle m_task;
};

inline RealtimeChannelOptions privateChannel() {
    RealtimeChannelOptions options;
    options.isPrivate = true;
    return options;
}

// A controller's channel of `topic`, joined; throws the join's error.
inline std::shared_ptr<RealtimeChannel> joinControlChannel(BackendClient& client, const QString& topic) {
    auto channel = client.channel(topic, privateChannel());
    awaitTask(channel->subscribe());
    return channel;
}

// Whether `user` may join the control channel `topic` (left again at once).
inline bool mayJoinControlChannel(TestUser& user, const QString& topic) {
    auto channel = user.client->channel(topic, privateChannel());
    bool joined = true;
    try {
        awaitTask(channel->subscribe());
    } catch (const std::exception&) {
        joined = false;
    }
    awaitTask(user.client->realtime().removeChannel(channel));
    return joined;
}

inline QJsonObject requestMessage(const QString& grantId, const QString& clientRequestId, qint64 id,
                                  const QString& method) {
    return QJsonObject{{QStringLiteral("controlGrantId"), grantId},
                       {QStringLiteral("clientRequestId"), clientRequestId},
                       {QStringLiteral("request"), QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                                               {QStringLiteral("id"), id},
                                                               {QStringLiteral("method"), method}}}};
}

}  // namespace tamvelo::test
