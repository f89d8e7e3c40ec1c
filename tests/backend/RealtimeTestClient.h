#pragma once
// A raw Phoenix-protocol client of the stand-in's realtime hub over QWebSocket, for tests that
// check the wire itself: it sends the JSON messages a client library would and keeps every
// message it receives, in order, for the test to wait on.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QWebSocket;

namespace tamvelo::test {

class RealtimeTestClient {
public:
    // Connects to the shared stand-in (or the gateway at `url`) with its anon key (or `apiKey`)
    // in protocol version `vsn`; fails the test if it cannot. Messages are kept in the 1.0.0
    // object form whatever the version; a 2.0.0 binary broadcast is kept as {"topic", "event":
    // "broadcast", "binary": true, "payload": {"type", "event", "payload", "meta"}}, raw payload
    // bytes in base64.
    explicit RealtimeTestClient(const QByteArray& apiKey = {}, const QString& vsn = QStringLiteral("1.0.0"),
                                const QString& url = {});
    ~RealtimeTestClient();

    // Sends one message and gives its ref.
    QString send(const QString& topic, const QString& event, const QJsonObject& payload, const QString& joinRef = {});
    void sendRaw(const QByteArray& text);
    void sendBinary(const QByteArray& bytes);
    // Sends phx_join and waits for its reply; gives the reply's payload ({"status", "response"}).
    QJsonObject join(const QString& topic, const QJsonObject& config, const QByteArray& accessToken = {});
    // The same without waiting: gives the join's ref.
    QString sendJoin(const QString& topic, const QJsonObject& config, const QByteArray& accessToken = {});
    QJsonObject broadcast(const QString& topic, const QString& event, const QJsonObject& message);

    // Waits (bounded) for the first kept message that `match` accepts and removes it; empty when none came.
    QJsonObject waitFor(const std::function<bool(const QJsonObject&)>& match, int timeoutMs = 30000);
    QJsonObject waitForReply(const QString& ref, int timeoutMs = 30000);
    QJsonObject waitForEvent(const QString& topic, const QString& event, int timeoutMs = 30000);
    // Lets queued traffic arrive (a heartbeat's round trip), then gives and clears what was kept.
    QList<QJsonObject> drain();
    // What arrived so far (as far as the event loop has read) and was not taken.
    const QList<QJsonObject>& kept() const { return m_received; }
    bool waitForClose(int timeoutMs = 30000);
    bool isConnected() const;
    int closeCode() const;

private:
    void keep(const QByteArray& text);
    void keepBinary(const QByteArray& bytes);

    bool m_arrays = false;  // 2.0.0
    std::unique_ptr<QWebSocket> m_socket;
    QList<QJsonObject> m_received;
    int m_nextRef = 0;
    bool m_closed = false;
    int m_closeCode = 0;
};

}  // namespace tamvelo::test
