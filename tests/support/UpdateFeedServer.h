#pragma once
// A local web server for update tests, a signing key made fresh for each test with OpenSSL, and
// the helpers that build signed feeds and program archives the way a release would.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <openssl/evp.h>

#include <memory>

namespace tamvelo::test {

class TestSigningKey {
public:
    TestSigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}

    QByteArray publicKey() const {
        QByteArray raw(32, '\0');
        size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
        return raw;
    }
    QByteArray sign(QByteArrayView message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        size_t size = signature.size();
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

// Serves fixed bodies by path on 127.0.0.1; anything else is a 404. One request per connection.
class TestWebServer : public QObject {
public:
    TestWebServer() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void serve(const QString& path, const QByteArray& body) { m_bodies[path] = body; }
    int requestCount(const QString& path) const { return m_requests.value(path); }

private:
    void answer(QTcpSocket* socket) {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_pending.remove(socket);
        ++m_requests[path];
        const bool known = m_bodies.contains(path);
        const QByteArray body = m_bodies.value(path, "not found");
        socket->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, QByteArray> m_bodies;
    QMap<QString, int> m_requests;
    QMap<QTcpSocket*, QByteArray> m_pending;
};

struct TestRelease {
    QString version = QStringLiteral("9.0.0");
    QString notes = QStringLiteral("Faster slides.");
    bool critical = false;
    QString url = QStringLiteral("/tamvelo.tar.gz");
};

inline QByteArray signedFeed(const TestSigningKey& key, const TestRelease& release, const QByteArray& archive) {
    const QJsonObject inner{{"version", release.version}, {"build", "900"}, {"notes", release.notes},
                            {"critical", release.critical}, {"published", "2026-12-01T10:00:00Z"},
                            {"url", release.url}, {"signature", QString::fromLatin1(key.sign(archive).toBase64())}};
    const QByteArray bytes = QJsonDocument(inner).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonObject{{"feed", QString::fromLatin1(bytes.toBase64())},
                                     {"signature", QString::fromLatin1(key.sign(bytes).toBase64())}})
        .toJson(QJsonDocument::Compact);
}

// A gzip tar of a program folder holding an executable `name` that prints `marker`.
inline QByteArray programArchive(const QString& name, const QString& marker) {
    ScratchDir folder;
    QFile program(folder.file(name));
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\necho " + marker.toUtf8() + "\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral("-C"), folder.path(),
                                      QStringLiteral(".")});
    tar.waitForFinished();
    return tar.readAllStandardOutput();
}

}  // namespace tamvelo::test
