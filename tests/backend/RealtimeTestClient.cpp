#include "RealtimeTestClient.h"

#include "support/BackendStandIn.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <gtest/gtest.h>

namespace tamvelo::test {

namespace {

// Runs the event loop until `done` holds or the time is up; `done` is asked until it holds
// and never again after.
bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    bool held = done();
    if (held) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!held && done()) {
            held = true;
            loop.quit();
        }
    });
    poll.start(1);
    loop.exec();
    return held;
}

}  // namespace

RealtimeTestClient::RealtimeTestClient(const QByteArray& apiKey, const QString& vsn, const QString& address)
    : m_arrays(vsn == QStringLiteral("2.0.0")), m_socket(std::make_unique<QWebSocket>()) {
    auto& standIn = BackendStandIn::shared();
    QUrl url(address.isEmpty() ? standIn.url() : address);
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/realtime/v1/websocket"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), QString::fromLatin1(apiKey.isEmpty() ? standIn.anonKey() : apiKey));
    query.addQueryItem(QStringLiteral("vsn"), vsn);
    url.setQuery(query);
    m_socket->setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
    QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived,
                     [this](const QString& text) { keep(text.toUtf8()); });
    QObject::connect(m_socket.get(), &QWebSocket::binaryMessageReceived,
                     [this](const QByteArray& bytes) { keepBinary(bytes); });
    QObject::connect(m_socket.get(), &QWebSocket::disconnected, [this] {
        m_closed = true;
        m_closeCode = int(m_socket->closeCode());
    });
    m_socket->open(url);
    spinUntil([this] { return m_socket->state() == QAbstractSocket::ConnectedState || m_closed; }, 30000);
    EXPECT_EQ(m_socket->state(), QAbstractSocket::ConnectedState) << "realtime socket did not open";
}

RealtimeTestClient::~RealtimeTestClient() { m_socket->abort(); }

void RealtimeTestClient::keep(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!m_arrays || !document.isArray()) {
        m_received.append(document.object());
        return;
    }
    const QJsonArray a = document.array();
    m_received.append(QJsonObject{{QStringLiteral("join_ref"), a.at(0)},
                                  {QStringLiteral("ref"), a.at(1)},
                                  {QStringLiteral("topic"), a.at(2)},
                                  {QStringLiteral("event"), a.at(3)},
                                  {QStringLiteral("payload"), a.at(4)},
                                  {QStringLiteral("array"), true}});
}

void RealtimeTestClient::keepBinary(const QByteArray& bytes) {
    // kind 4, then the lengths of topic, event and metadata, then the payload's encoding.
    const auto at = [&](int i) { return int(quint8(bytes.at(i))); };
    if (bytes.size() < 5 || at(0) != 4) {
        m_received.append(QJsonObject{{QStringLiteral("binary"), true}, {QStringLiteral("malformed"), true}});
        return;
    }
    qsizetype offset = 5;
    const auto take = [&](int length) {
        const QByteArray part = bytes.mid(offset, length);
        offset += length;
        return part;
    };
    const QString topic = QString::fromUtf8(take(at(1)));
    const QString event = QString::fromUtf8(take(at(2)));
    const QByteArray meta = take(at(3));
    const QByteArray body = bytes.mid(offset);
    QJsonObject payload{{QStringLiteral("type"), QStringLiteral("broadcast")}, {QStringLiteral("event"), event}};
    payload.insert(QStringLiteral("payload"), at(4) == 1 ? QJsonDocument::fromJson("[" + body + "]").array().at(0)
                                                          : QJsonValue(QString::fromLatin1(body.toBase64())));
    if (!meta.isEmpty()) payload.insert(QStringLiteral("meta"), QJsonDocument::fromJson(meta).object());
    m_received.append(QJsonObject{{QStringLiteral("topic"), topic},
                                  {QStringLiteral("event"), QStringLiteral("broadcast")},
                                  {QStringLiteral("payload"), payload},
                                  {QStringLiteral("binary"), true}});
}

QString RealtimeTestClient::send(const QString& topic, const QString& event, const QJsonObject& payload,
                                 const QString& joinRef) {
    const QString ref = QString::number(++m_nextRef);
    QJsonObject message{{QStringLiteral("topic"), topic},
                        {QStringLiteral("event"), event},
                        {QStringLiteral("payload"), payload},
                        {QStringLiteral("ref"), ref}};
    message.insert(QStringLiteral("join_ref"), joinRef.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(joinRef));
    if (m_arrays) {
        const QJsonArray array{message.value(QStringLiteral("join_ref")), ref, topic, event, payload};
        sendRaw(QJsonDocument(array).toJson(QJsonDocument::Compact));
        return ref;
    }
    sendRaw(QJsonDocument(message).toJson(QJsonDocument::Compact));
    return ref;
}

void RealtimeTestClient::sendRaw(const QByteArray& text) { m_socket->sendTextMessage(QString::fromUtf8(text)); }

void RealtimeTestClient::sendBinary(const QByteArray& bytes) { m_socket->sendBinaryMessage(bytes); }

QJsonObject RealtimeTestClient::join(const QString& topic, const QJsonObject& config, const QByteArray& accessToken) {
    const QString ref = sendJoin(topic, config, accessToken);
    return waitForReply(ref).value(QStringLiteral("payload")).toObject();
}

QString RealtimeTestClient::sendJoin(const QString& topic, const QJsonObject& config, const QByteArray& accessToken) {
    QJsonObject payload{{QStringLiteral("config"), config}};
    if (!accessToken.isEmpty()) payload.insert(QStringLiteral("access_token"), QString::fromLatin1(accessToken));
    const QString ref = QString::number(m_nextRef + 1);
    return send(topic, QStringLiteral("phx_join"), payload, ref);
}

QJsonObject RealtimeTestClient::broadcast(const QString& topic, const QString& event, const QJsonObject& message) {
    const QString ref = send(topic, QStringLiteral("broadcast"),
                             QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                                         {QStringLiteral("event"), event},
                                         {QStringLiteral("payload"), message}});
    return QJsonObject{{QStringLiteral("ref"), ref}};
}

QJsonObject RealtimeTestClient::waitFor(const std::function<bool(const QJsonObject&)>& match, int timeoutMs) {
    QJsonObject found;
    spinUntil(
        [&] {
            for (qsizetype i = 0; i < m_received.size(); ++i) {
                if (match(m_received[i])) {
                    found = m_received.takeAt(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QJsonObject RealtimeTestClient::waitForReply(const QString& ref, int timeoutMs) {
    return waitFor(
        [&](const QJsonObject& m) {
            return m.value(QStringLiteral("event")) == QStringLiteral("phx_reply") && m.value(QStringLiteral("ref")) == ref;
        },
        timeoutMs);
}

QJsonObject RealtimeTestClient::waitForEvent(const QString& topic, const QString& event, int timeoutMs) {
    return waitFor(
        [&](const QJsonObject& m) {
            return m.value(QStringLiteral("topic")) == topic && m.value(QStringLiteral("event")) == event;
        },
        timeoutMs);
}

QList<QJsonObject> RealtimeTestClient::drain() {
    if (!m_closed) {
        const QString ref = send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
        waitForReply(ref);
    }
    return std::exchange(m_received, {});
}

bool RealtimeTestClient::waitForClose(int timeoutMs) {
    return spinUntil([this] { return m_closed; }, timeoutMs);
}

bool RealtimeTestClient::isConnected() const { return !m_closed && m_socket->state() == QAbstractSocket::ConnectedState; }

int RealtimeTestClient::closeCode() const { return m_closeCode; }

}  // namespace tamvelo::test
