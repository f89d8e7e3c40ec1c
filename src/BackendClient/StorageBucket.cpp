#include "BackendClient/StorageBucket.h"

#include "BackendClient/BackendTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tamvelo {

namespace {

QList<FileObject> fileObjectsFrom(const BackendResponse& response) {
    const QJsonDocument document = QJsonDocument::fromJson(response.data);
    if (!document.isArray()) throw BackendError::decoding(QStringLiteral("Expected a list of storage objects"));
    QList<FileObject> objects;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        if (!object.value(QStringLiteral("name")).isString())
            throw BackendError::decoding(QStringLiteral("A storage object has no name"));
        FileObject file;
        file.name = object.value(QStringLiteral("name")).toString();
        if (object.value(QStringLiteral("id")).isString()) file.id = object.value(QStringLiteral("id")).toString();
        if (object.value(QStringLiteral("created_at")).isString())
            file.createdAt = json::parseIso8601(object.value(QStringLiteral("created_at")).toString());
        if (object.value(QStringLiteral("updated_at")).isString())
            file.updatedAt = json::parseIso8601(object.value(QStringLiteral("updated_at")).toString());
        if (object.value(QStringLiteral("metadata")).isObject())
            file.metadata = object.value(QStringLiteral("metadata")).toObject();
        objects << file;
    }
    return objects;
}

QString trimmedPath(const QString& path) {
    QString result = path;
    while (result.startsWith(QLatin1Char('/'))) result.remove(0, 1);
    while (result.endsWith(QLatin1Char('/'))) result.chop(1);
    return result;
}

// Built outside the coroutine: g++ 12 mishandles class temporaries of conditional
// expressions inside coroutines.
QByteArray listBody(const QString& prefix, const SearchOptions& options) {
    const QString order = options.sortBy.ascending ? QStringLiteral("asc") : QStringLiteral("desc");
    const QJsonObject body{{QStringLiteral("prefix"), prefix},
                           {QStringLiteral("limit"), options.limit},
                           {QStringLiteral("offset"), options.offset},
                           {QStringLiteral("sortBy"),
                            QJsonObject{{QStringLiteral("column"), options.sortBy.column}, {QStringLiteral("order"), order}}},
                           {QStringLiteral("search"), options.search}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

}  // namespace

StorageBucket::StorageBucket(BackendTransport& transport, QString bucketId)
    : m_transport(&transport), m_bucketId(std::move(bucketId)) {}

QString StorageBucket::objectPath(const QString& mode, const QString& path) const {
    QString result = QStringLiteral("/storage/v1/object/");
    if (!mode.isEmpty()) result += mode + QLatin1Char('/');
    return result + m_bucketId + QLatin1Char('/') + trimmedPath(path);
}

QCoro::Task<FileUploadResponse> StorageBucket::upload(QString path, QByteArray data, FileOptions options,
                                                      CancellationToken token) const {
    BackendRequest request;
    request.method = "POST";
    request.path = objectPath({}, path);
    request.body = std::move(data);
    request.headers = {{"Content-Type", options.contentType.value_or(QStringLiteral("application/octet-stream")).toUtf8()},
                       {"Cache-Control", "max-age=" + options.cacheControl.toUtf8()},
                       {"x-upsert", options.upsert ? "true" : "false"}};
    const QString bucket = m_bucketId;
    BackendTransport& transport = *m_transport;
    const BackendResponse response = co_await transport.send(std::move(request), std::move(token));
    const QJsonObject object = QJsonDocument::fromJson(response.data).object();
    FileUploadResponse result;
    result.path = trimmedPath(path);
    result.fullPath = object.value(QStringLiteral("Key")).toString(bucket + QLatin1Char('/') + result.path);
    result.id = object.value(QStringLiteral("Id")).toString();
    co_return result;
}

QCoro::Task<FileUploadResponse> StorageBucket::update(QString path, QByteArray data, FileOptions options,
                                                      CancellationToken token) const {
    options.upsert = true;
    return upload(std::move(path), std::move(data), std::move(options), std::move(token));
}

QCoro::Task<QByteArray> StorageBucket::download(QString path, CancellationToken token) const {
    BackendRequest request;
    request.path = objectPath(QStringLiteral("authenticated"), path);
    BackendTransport& transport = *m_transport;
    const BackendResponse response = co_await transport.send(std::move(request), std::move(token));
    co_return response.data;
}

QCoro::Task<QList<FileObject>> StorageBucket::list(QString prefix, SearchOptions options, CancellationToken token) const {
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/storage/v1/object/list/") + m_bucketId;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = listBody(trimmedPath(prefix), options);
    BackendTransport& transport = *m_transport;
    const BackendResponse response = co_await transport.send(std::move(request), std::move(token));
    co_return fileObjectsFrom(response);
}

QCoro::Task<QList<FileObject>> StorageBucket::remove(QStringList paths, CancellationToken token) const {
    BackendRequest request;
    request.method = "DELETE";
    request.path = QStringLiteral("/storage/v1/object/") + m_bucketId;
    request.headers = {{"Content-Type", "application/json"}};
    QJsonArray prefixes;
    for (const QString& path : paths) prefixes.append(trimmedPath(path));
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("prefixes"), prefixes}}).toJson(QJsonDocument::Compact);
    BackendTransport& transport = *m_transport;
    const BackendResponse response = co_await transport.send(std::move(request), std::move(token));
    co_return fileObjectsFrom(response);
}

QUrl StorageBucket::publicURL(const QString& path) const {
    return m_transport->urlFor(objectPath(QStringLiteral("public"), path));
}

QCoro::Task<QUrl> StorageBucket::createSignedURL(QString path, qint64 expiresInSeconds, CancellationToken token) const {
    BackendRequest request;
    request.method = "POST";
    request.path = objectPath(QStringLiteral("sign"), path);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("expiresIn"), expiresInSeconds}}).toJson(QJsonDocument::Compact);
    BackendTransport& transport = *m_transport;
    const BackendResponse response = co_await transport.send(std::move(request), std::move(token));
    const QString signedPath = QJsonDocument::fromJson(response.data).object().value(QStringLiteral("signedURL")).toString();
    if (!signedPath.startsWith(QLatin1Char('/')))
        throw BackendError::decoding(QStringLiteral("The signed address is missing"));
    // The answer is relative to the storage service, with the object path as stored: escape it
    // once, keeping the characters an address may carry as they are (as encodeURI does).
    const QByteArray base = transport.baseUrl().toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    const QByteArray escaped = QUrl::toPercentEncoding(signedPath, ";,/?:@&=+$-_.!~*'()#");
    co_return QUrl::fromEncoded(base + "/storage/v1" + escaped, QUrl::StrictMode);
}

}  // namespace tamvelo
