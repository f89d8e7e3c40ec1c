#pragma once
// Shared helpers of the data tests: a recording error reporter, and a small local server that
// answers like the backend would with answers the real stand-in never gives (malformed
// bodies, failure statuses), reached by a client that already holds a session.
#include "BackendClient/BackendClient.h"
#include "BackendClient/MemorySessionStorage.h"
#include "Platform/Error.h"
#include "TamveloDomain/ErrorReporter.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tamvelo::test {

class RecordingReporter : public ErrorReporting {
public:
    using ErrorReporting::report;
    void report(const std::exception& error, const ErrorTags& tags) override {
        typeNames << errorTypeName(error);
        received << tags;
    }
    QStringList typeNames;
    QList<ErrorTags> received;
};

// Installs a recording reporter for the lifetime of the object.
struct ReporterScope {
    ReporterScope() { ErrorReporter::setShared(reporter); }
    ~ReporterScope() { ErrorReporter::setShared(nullptr); }
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
};

struct ReceivedRequest {
    QByteArray method;
    QString path;
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
};

class ScriptedBackend {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    ScriptedBackend() {
        m_server.route(QStringLiteral("/<arg>"), [this](const QUrl& rest, const QHttpServerRequest& request) {
            ReceivedRequest received;
            received.method = request.method() == QHttpServerRequest::Method::Post ? "POST" : "OTHER";
            received.path = u'/' + rest.path();
            for (const auto& [name, value] : request.headers()) received.headers.insert(name.toLower(), value);
            received.body = request.body();
            requests << received;
            QHttpServerResponse response(answer.contentType, answer.body,
                                         QHttpServerResponder::StatusCode(answer.status));
            return response;
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

    // A client of this server that holds a valid session (nothing is refreshed).
    std::unique_ptr<BackendClient> clientWithSession() const { return clientWithSession(url()); }
    static std::unique_ptr<BackendClient> clientWithSession(const QUrl& url) {
        AuthSession session;
        session.accessToken = "header.payload.signature";
        session.refreshToken = "refresh";
        session.tokenType = QStringLiteral("bearer");
        session.expiresIn = 3600;
        session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
        session.user.id = QUuid::createUuid();
        session.user.aud = session.user.role = QStringLiteral("authenticated");
        auto storage = std::make_shared<MemorySessionStorage>();
        storage->store(QString::fromLatin1(BackendClient::kDefaultStorageKey),
                       QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
        BackendClientOptions options;
        options.sessionStorage = storage;
        options.autoRefreshToken = false;
        return std::make_unique<BackendClient>(url, "anon-key", std::move(options));
    }

    Answer answer;
    QList<ReceivedRequest> requests;

private:
    QHttpServer m_server;
    quint16 m_port = 0;
};

}  // namespace tamvelo::test
