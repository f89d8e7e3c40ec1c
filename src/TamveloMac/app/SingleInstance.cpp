#include "TamveloMac/app/SingleInstance.h"

#include "Platform/LocalPeer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace tamvelo {

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(socketPath.isEmpty() ? defaultSocketPath() : std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
    const QString folder = LocalPeer::privateRuntimeFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("tamvelo.socket"));
}

bool SingleInstance::isTrustedPath(const QString& socketPath) {
    return !socketPath.isEmpty() && LocalPeer::isPrivateFolder(QFileInfo(socketPath).absolutePath());
}

QByteArray SingleInstance::encode(const QStringList& links) {
    QByteArray message;
    for (const QString& link : links.mid(0, kMaxLinks)) {
        QString line = link;
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (!line.isEmpty()) message += line.toUtf8() + '\n';
    }
    return message + '\n';
}

QList<QUrl> SingleInstance::decode(const QByteArray& message) {
    QList<QUrl> links;
    for (const QByteArray& line : message.left(kMaxMessageBytes).split('\n')) {
        if (line.isEmpty()) continue;
        if (links.size() == kMaxLinks) break;
        const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) links.append(url);
    }
    return links;
}

bool SingleInstance::forwardOrListen(const QStringList& links, int timeoutMs) {
    // Sign-in callbacks and share links travel here: only through a folder no one else can
    // reach, and only to and from a process of this same user.
    if (!isTrustedPath(m_socketPath)) return false;
    {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(timeoutMs)) {
            if (LocalPeer::userId(socket.socketDescriptor()) != uint(::geteuid())) return false;
            socket.write(encode(links));
            if (socket.waitForBytesWritten(timeoutMs)) {
                socket.disconnectFromServer();
                if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
                return true;
            }
        }
    }
    // Nobody answers: a file left by a process that ended is stale.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    m_server->listen(m_socketPath);
    return false;
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (LocalPeer::userId(socket->socketDescriptor()) != uint(::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* buffer = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxMessageBytes) socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            // Only a complete message (ending in an empty line) counts.
            if (buffer->size() <= kMaxMessageBytes && (buffer->endsWith("\n\n") || *buffer == "\n"))
                emit activated(decode(*buffer));
            delete buffer;
            socket->deleteLater();
        });
    }
}

}  // namespace tamvelo
