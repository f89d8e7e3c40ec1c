#include "HttpIoThread.h"

#include "HttpConnection.h"
#include "HttpServer.h"

#include <QTimer>

#include <algorithm>

namespace tamvelo::backend {

HttpIoThread::HttpIoThread(HttpServer& server)
    : m_server(server),
      m_refusalAnswers([&server] { return server.nowMs(); }, server.limits().refusalsPerSecondPerIoThread,
                       server.limits().refusalsPerSecondPerIoThread),
      m_refusalReserve(double(server.limits().refusalsPerSecondPerIoThread) / std::max(1, server.limits().refusalReserveDivisor)) {
    m_thread.setObjectName(QStringLiteral("http-io"));
    m_host = new QObject;
    m_host->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_host, [this] {
        auto* timer = new QTimer(m_host);
        QObject::connect(timer, &QTimer::timeout, m_host, [this] { sweepHere(); });
        timer->start(1000);
    });
}

HttpIoThread::~HttpIoThread() {
    QMetaObject::invokeMethod(
        m_host,
        [this] {
            const auto connections = m_connections;
            m_connections.clear();
            qDeleteAll(connections);
            qDeleteAll(m_host->children());
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_host;
}

void HttpIoThread::adopt(qintptr descriptor, quint64 id, const QByteArray& address) {
    ++m_count;
    ++m_unproven;
    QMetaObject::invokeMethod(m_host, [this, descriptor, id, address] {
        m_connections.insert(id, new HttpConnection(descriptor, id, address, m_server, *this));
    });
}

void HttpIoThread::evict(quint64 id) {
    QMetaObject::invokeMethod(m_host, [this, id] {
        if (HttpConnection* connection = m_connections.value(id)) connection->evict();
    });
}

void HttpIoThread::deliver(quint64 id, HttpReply reply) {
    QMetaObject::invokeMethod(m_host, [this, id, reply = std::move(reply)]() mutable {
        if (HttpConnection* connection = m_connections.value(id)) connection->deliver(std::move(reply));
        else HttpConnection::discard(reply);
    });
}

void HttpIoThread::bodySynced(quint64 id) {
    QMetaObject::invokeMethod(m_host, [this, id] {
        if (HttpConnection* connection = m_connections.value(id)) connection->bodySynced();
    });
}

void HttpIoThread::sweep() { QMetaObject::invokeMethod(m_host, [this] { sweepHere(); }, Qt::BlockingQueuedConnection); }

void HttpIoThread::sweepHere() {
    const qint64 now = m_server.nowMs();
    const auto connections = m_connections;  // a check may close and forget a connection
    for (HttpConnection* connection : connections) connection->checkTime(now);
}

void HttpIoThread::forget(quint64 id) {
    if (HttpConnection* connection = m_connections.take(id)) {
        --m_count;
        if (!connection->isProven()) --m_unproven;
        m_server.release(id, connection->address(), connection->owner(), connection->isProven());
        connection->deleteLater();
    }
}

}  // namespace tamvelo::backend
