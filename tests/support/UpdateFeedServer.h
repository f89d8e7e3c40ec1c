#pragma once
// A local web server for update tests, a signing key made fresh for each test with OpenSSL, and
// the helpers that build signed feeds and program archives the way a release would.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <archive.h>
#include <archive_entry.h>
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
    void redirect(const QString& path, const QString& location) { m_redirects[path] = location; }
    int requestCount(const QString& path) const { return m_requests.value(path); }

private:
    void answer(QTcpSocket* socket) {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_pending.remove(socket);
        ++m_requests[path];
        if (m_redirects.contains(path)) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + m_redirects[path].toUtf8() +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return socket->disconnectFromHost();
        }
        const bool known = m_bodies.contains(path);
        const QByteArray body = m_bodies.value(path, "not found");
        socket->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, QByteArray> m_bodies;
    QMap<QString, QString> m_redirects;
    QMap<QString, int> m_requests;
    QMap<QTcpSocket*, QByteArray> m_pending;
};

struct TestRelease {
    QString version = QStringLiteral("9.0.0");
    QString notes = QStringLiteral("Faster slides.");
    bool critical = false;
    QString url = QStringLiteral("/tamvelo.tar.gz");
    QString minimumSystemVersion;
    QStringList architectures;
};

inline QByteArray signedFeed(const TestSigningKey& key, const TestRelease& release, const QByteArray& archive) {
    const QJsonObject inner{{"version", release.version}, {"build", "900"}, {"notes", release.notes},
                            {"critical", release.critical}, {"published", "2026-12-01T10:00:00Z"},
                            {"url", release.url}, {"signature", QString::fromLatin1(key.sign(archive).toBase64())}};
    QJsonObject fields = inner;
    if (!release.minimumSystemVersion.isEmpty()) fields["minimumSystemVersion"] = release.minimumSystemVersion;
    if (!release.architectures.isEmpty()) fields["architectures"] = QJsonArray::fromStringList(release.architectures);
    const QByteArray bytes = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonObject{{"feed", QString::fromLatin1(bytes.toBase64())},
                                     {"signature", QString::fromLatin1(key.sign(bytes).toBase64())}})
        .toJson(QJsonDocument::Compact);
}

// One entry of a test archive: a file by default; a folder, a symbolic or hard link, or a device
// where a test needs one.
struct TestArchiveEntry {
    enum class Kind { File, Folder, SymbolicLink, HardLink, Device };
    QString name;
    QByteArray content;
    int mode = 0644;
    Kind kind = Kind::File;
    QString linkTarget;
};

// A gzip tar of exactly these entries, names as given (a release tool would never write some).
inline QByteArray tarArchive(const QList<TestArchiveEntry>& entries) {
    QByteArray bytes;
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    const auto append = [](archive*, void* target, const void* data, size_t size) -> la_ssize_t {
        static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
        return la_ssize_t(size);
    };
    archive_write_open(writer, &bytes, nullptr, append, nullptr);
    using Kind = TestArchiveEntry::Kind;
    for (const TestArchiveEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.toUtf8().constData());
        archive_entry_set_perm(entry, e.mode);
        archive_entry_set_filetype(entry, e.kind == Kind::Folder ? AE_IFDIR
                                          : e.kind == Kind::SymbolicLink ? AE_IFLNK
                                          : e.kind == Kind::Device ? AE_IFCHR : AE_IFREG);
        if (e.kind == Kind::SymbolicLink) archive_entry_set_symlink(entry, e.linkTarget.toUtf8().constData());
        if (e.kind == Kind::HardLink) archive_entry_set_hardlink(entry, e.linkTarget.toUtf8().constData());
        if (e.kind == Kind::Device) archive_entry_set_rdevmajor(entry, 1);
        if (e.kind == Kind::File) archive_entry_set_size(entry, e.content.size());
        archive_write_header(writer, entry);
        if (e.kind == Kind::File) archive_write_data(writer, e.content.constData(), size_t(e.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return bytes;
}

// A release's archive: the program folder with an executable `name` that prints `marker` and
// its Info.plist, followed by `extra` entries.
inline QByteArray programArchive(const QString& name, const QString& marker, const QList<TestArchiveEntry>& extra = {}) {
    QList<TestArchiveEntry> entries{
        {"./", {}, 0755, TestArchiveEntry::Kind::Folder},
        {"./" + name, "#!/bin/sh\necho " + marker.toUtf8() + "\n", 0755},
        {"./Info.plist", "<plist version=\"1.0\"><dict/></plist>\n"},
    };
    return tarArchive(entries + extra);
}

// A program folder as the build leaves it: the program, its Info.plist and its manifest, beside
// another program of the same build that no update may touch.
inline void writeProgramFolder(const QString& folder, const QString& name = QStringLiteral("tamvelo")) {
    QDir().mkpath(folder);
    const auto write = [&](const QString& file, const QByteArray& content) {
        QFile out(folder + "/" + file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(content);
    };
    write(name, "old program");
    write("Info.plist", "old plist");
    write(name + ".manifest", name.toUtf8() + "\nInfo.plist\n");
    write("test_other", "another program");
}

}  // namespace tamvelo::test
