#include "support/SourceRelay.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <atomic>
#include <stdexcept>

namespace tamvelo::test {

SourceRelay::SourceRelay(QByteArray source, QUrl target) : m_target(std::move(target)), m_source(std::move(source)) {
    if (!m_server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("a source relay could not listen");
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* inbound = m_server.nextPendingConnection()) relay(inbound);
    });
}

QString SourceRelay::url() const {
    QUrl url = m_target;
    url.setPort(m_server.serverPort());
    return url.toString();
}

void SourceRelay::relay(QTcpSocket* inbound) {
    auto* outbound = new QTcpSocket(&m_server);
    // Each handler uses only its sender and its context object, so it never outlives either.
    const auto forward = [](QTcpSocket* from, QTcpSocket* to) {
        if (from->bytesAvailable() > 0 && to->state() == QAbstractSocket::ConnectedState) to->write(from->readAll());
    };
    QObject::connect(outbound, &QTcpSocket::connected, inbound, [=] {
        // Small frames go on at once, as the client sent them.
        inbound->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        outbound->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        forward(inbound, outbound);  // what came before the stand-in answered the connection
    });
    QObject::connect(inbound, &QTcpSocket::readyRead, outbound, [=] { forward(inbound, outbound); });
    QObject::connect(outbound, &QTcpSocket::readyRead, inbound, [=] { forward(outbound, inbound); });
    // A side that closes closes the other once what it sent has gone on.
    QObject::connect(inbound, &QTcpSocket::disconnected, outbound, [=] {
        forward(inbound, outbound);
        outbound->disconnectFromHost();
    });
    QObject::connect(outbound, &QTcpSocket::disconnected, inbound, [=] {
        forward(outbound, inbound);
        inbound->disconnectFromHost();
    });
    QObject::connect(outbound, &QTcpSocket::errorOccurred, inbound, [=] {
        if (outbound->state() != QAbstractSocket::UnconnectedState) return;
        inbound->disconnectFromHost();
        outbound->deleteLater();  // it never connected, so it sends no disconnected
    });
    for (QTcpSocket* socket : {inbound, outbound})
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (!outbound->bind(QHostAddress(QString::fromLatin1(m_source)))) {
        inbound->abort();
        outbound->deleteLater();
        return;
    }
    outbound->connectToHost(m_target.host(), quint16(m_target.port()));
}

QByteArray newClientAddress() {
    static std::atomic<int> made{0};
    const int n = made++;
    if (n >= 250 * 256) throw std::runtime_error("no loopback address is left for another client");
    return "127.2." + QByteArray::number(n / 250) + '.' + QByteArray::number(n % 250 + 1);
}

}  // namespace tamvelo::test
