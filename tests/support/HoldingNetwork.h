#pragma once
// A client's network that holds one chosen request on its way to the backend, for tests of
// what a request cut short, or landing late, does.
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace tamvelo::test {

// The network of a client that lists the path of every request it is given (and its method and
// path in `calls`) and holds the first one to a matching address unanswered: it goes to a
// listener that never replies, until the test cuts that connection or passes the request on.
class HoldingNetwork final : public QNetworkAccessManager {
public:
    HoldingNetwork() { silent.listen(QHostAddress::LocalHost); }
    QRegularExpression held;
    QStringList requested;
    QStringList calls;
    bool holding = false;
    QTcpServer silent;

    // Cuts every connection that reached the listener: their requests fail.
    void cutHeld() {
        while (QTcpSocket* socket = silent.nextPendingConnection()) socket->abort();
        if (m_parked) m_parked->abort();
    }
    // Whether the client has given the held request up: it closed that request's connection.
    bool heldDropped() {
        if (!heldArrived() && !m_parked) return false;
        m_bytes += m_parked->readAll();
        return m_parked->state() != QAbstractSocket::ConnectedState;
    }
    // Whether the whole held request has reached the listener.
    bool heldArrived() {
        if (!m_parked && silent.hasPendingConnections()) m_parked = silent.nextPendingConnection();
        if (!m_parked) return false;
        m_bytes += m_parked->readAll();
        const qsizetype headEnd = m_bytes.indexOf("\r\n\r\n");
        if (headEnd < 0) return false;
        const QRegularExpression length(QStringLiteral("content-length: *(\\d+)"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = length.match(QString::fromLatin1(m_bytes.left(headEnd)));
        const qint64 body = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        return m_bytes.size() - headEnd - 4 >= body;
    }
    // Sends the held request on to where it was going and its answer back: it lands late.
    void passHeldOn() {
        ASSERT_TRUE(m_parked);
        m_upstream = std::make_unique<QTcpSocket>();
        QTcpSocket* upstream = m_upstream.get();
        QTcpSocket* parked = m_parked;
        QObject::connect(upstream, &QTcpSocket::readyRead, parked, [upstream, parked] { parked->write(upstream->readAll()); });
        QObject::connect(parked, &QTcpSocket::readyRead, upstream, [upstream, parked] { upstream->write(parked->readAll()); });
        QObject::connect(upstream, &QTcpSocket::disconnected, parked, [parked] { parked->disconnectFromHost(); });
        upstream->connectToHost(m_heldUrl.host(), quint16(m_heldUrl.port()));
        ASSERT_TRUE(upstream->waitForConnected(10000));
        upstream->write(m_bytes);
    }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        requested << request.url().path();
        static const char* const methods[] = {"", "HEAD", "GET", "PUT", "POST", "DELETE", "CUSTOM"};
        const QString method = op == CustomOperation ? QString::fromLatin1(request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray())
                                                     : QString::fromLatin1(methods[op]);
        calls << method + QLatin1Char(' ') + request.url().path();
        if (holding || held.pattern().isEmpty() || !held.match(request.url().path()).hasMatch())
            return QNetworkAccessManager::createRequest(op, request, data);
        holding = true;
        m_heldUrl = request.url();
        QNetworkRequest parked(request);
        QUrl url = request.url();
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(silent.serverPort());
        parked.setUrl(url);
        return QNetworkAccessManager::createRequest(op, parked, data);
    }

private:
    QTcpSocket* m_parked = nullptr;
    QByteArray m_bytes;
    QUrl m_heldUrl;
    std::unique_ptr<QTcpSocket> m_upstream;
};

}  // namespace tamvelo::test
