#include "StorageHandler.h"

#include "CallerTransaction.h"
#include "GatewayShared.h"
#include "MultipartBody.h"
#include "PgConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>
#include <QUuid>

namespace tamvelo::backend {

namespace {

HttpReply storageError(int status, const QString& error, const QString& message) {
    return HttpReply::json(status, QJsonObject{{QStringLiteral("statusCode"), QString::number(status)},
                                               {QStringLiteral("error"), error},
                                               {QStringLiteral("message"), message}});
}

HttpReply fromDatabase(const PgError& error) {
    if (error.sqlState == QStringLiteral("23505"))
        return storageError(409, QStringLiteral("Duplicate"), QStringLiteral("The resource already exists"));
    if (error.sqlState == QStringLiteral("42501"))
        return storageError(403, QStringLiteral("Unauthorized"), QStringLiteral("new row violates row-level security policy"));
    if (error.sqlState.startsWith(QStringLiteral("23")) || error.sqlState.startsWith(QStringLiteral("22")))
        return storageError(400, QStringLiteral("InvalidRequest"), error.message);
    return storageError(500, QStringLiteral("InternalError"), QStringLiteral("Storage failure"));
}

// Header values that are echoed back later must be plain printable text.
bool isSafeHeaderValue(const QByteArray& value) {
    if (value.size() > 200) return false;
    for (const char c : value)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

QByteArray mediaType(const QByteArray& contentType) {
    return contentType.split(';').first().trimmed().toLower();
}

const QByteArray kReadObject =
    "SELECT version, size, content_type, cache_control FROM storage.objects WHERE bucket_id = $1 AND name = $2";

QByteArray textArrayLiteral(const QStringList& values) {
    QByteArrayList items;
    for (const QString& v : values) {
        QByteArray item = v.toUtf8();
        item.replace('\\', "\\\\").replace('"', "\\\"");
        items << '"' + item + '"';
    }
    return '{' + items.join(',') + '}';
}

}  // namespace

bool StorageHandler::isInertImageType(const QByteArray& contentType) {
    // SVG is an image that can carry script: it is not among these.
    static const QByteArrayList types{"image/jpeg", "image/png", "image/gif", "image/webp", "image/avif",
                                      "image/heic", "image/heif", "image/bmp"};
    return types.contains(mediaType(contentType));
}

QString StorageHandler::objectFile(const QString& version) const {
    return m_shared.objectDirectory + QLatin1Char('/') + QUuid(version).toString(QUuid::WithoutBraces);
}

bool StorageHandler::isSignedUpload(const QString& method, const QStringList& s) {
    return method == QStringLiteral("PUT") && s.size() >= 5 && s[0] == QStringLiteral("object") &&
           s[1] == QStringLiteral("upload") && s[2] == QStringLiteral("sign");
}

bool StorageHandler::hasUploadToken(const GatewayRequest& request, const GatewayShared& shared) {
    const auto claims = shared.signer.verify(request.queryValue(QStringLiteral("token")).value_or(QString()).toUtf8(), shared.now());
    return claims && claims->value(QStringLiteral("purpose")).toString() == QStringLiteral("storage-upload") &&
           claims->value(QStringLiteral("url")).toString() == request.segments.mid(5).join(QLatin1Char('/'));
}

bool StorageHandler::isUpload(const QString& method, const QStringList& s) {
    if (isSignedUpload(method, s)) return true;
    if (s.value(0) != QStringLiteral("object") || s.size() < 3 || s[1] == QStringLiteral("upload")) return false;
    if (method != QStringLiteral("POST") && method != QStringLiteral("PUT")) return false;
    static const QStringList modes{QStringLiteral("public"), QStringLiteral("sign"), QStringLiteral("list"),
                                   QStringLiteral("authenticated")};
    return !modes.contains(s[1]);
}

bool StorageHandler::isOpenPath(const QString& method, const QStringList& s) {
    if (isSignedUpload(method, s)) return true;
    if (s.value(0) != QStringLiteral("object") || method != QStringLiteral("GET")) return false;
    return s.value(1) == QStringLiteral("public") || s.value(1) == QStringLiteral("sign");
}

bool StorageHandler::isValidObjectPath(const QStringList& segments) {
    if (segments.isEmpty() || segments.join(QLatin1Char('/')).toUtf8().size() > 1024) return false;
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QStringLiteral(".") || segment == QStringLiteral("..")) return false;
        for (const QChar c : segment)
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
    }
    return true;
}

std::optional<bool> StorageHandler::bucketIsPublic(const QString& bucket) {
    const PgResult result = m_admin.exec("SELECT public FROM storage.buckets WHERE id = $1", {bucket.toUtf8()});
    if (result.rows() != 1) return std::nullopt;
    return result.text(0, 0) == QStringLiteral("t");
}

HttpReply StorageHandler::handle(const GatewayRequest& request, const QStringList& s) {
    if (s.value(0) != QStringLiteral("object") || s.size() < 2)
        return storageError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
    static const QStringList modes{QStringLiteral("public"), QStringLiteral("sign"), QStringLiteral("list"),
                                   QStringLiteral("authenticated"), QStringLiteral("upload/sign")};
    const QString first = s[1] == QStringLiteral("upload") ? QStringLiteral("upload/") + s.value(2) : s[1];
    const bool moded = modes.contains(first);
    const QString mode = moded ? first : QString();
    const int bucketAt = moded ? int(mode.count(QLatin1Char('/'))) + 2 : 1;
    const QString bucket = s.value(bucketAt);
    const QStringList pathSegments = s.mid(bucketAt + 1);
    const QString path = pathSegments.join(QLatin1Char('/'));
    try {
        if (s.size() == 2 && request.method == QStringLiteral("POST") &&
            (s[1] == QStringLiteral("move") || s[1] == QStringLiteral("copy")))
            return moveOrCopy(request, s[1] == QStringLiteral("copy"));
        if (!bucketIsPublic(bucket)) return storageError(404, QStringLiteral("Bucket not found"), QStringLiteral("Bucket not found"));
        if (mode == QStringLiteral("list") && request.method == QStringLiteral("POST") && pathSegments.isEmpty())
            return list(request, bucket);
        if (mode == QStringLiteral("sign") && request.method == QStringLiteral("POST") && pathSegments.isEmpty())
            return signMany(request, bucket);
        if (mode.isEmpty() && pathSegments.isEmpty() && request.method == QStringLiteral("DELETE"))
            return remove(request, bucket);
        if (!isValidObjectPath(pathSegments))
            return storageError(400, QStringLiteral("InvalidKey"), QStringLiteral("Invalid object path"));
        if (mode == QStringLiteral("public") && request.method == QStringLiteral("GET")) return downloadPublic(bucket, path);
        if (mode == QStringLiteral("sign") && request.method == QStringLiteral("GET")) return downloadSigned(request, bucket, path);
        if (mode == QStringLiteral("sign") && request.method == QStringLiteral("POST")) return sign(request, bucket, path);
        if ((mode.isEmpty() || mode == QStringLiteral("authenticated")) &&
            (request.method == QStringLiteral("GET") || request.method == QStringLiteral("HEAD")))
            return download(request, bucket, path);
        if (mode.isEmpty() && request.method == QStringLiteral("POST"))
            return upload(request, request.caller, bucket, path, request.header("x-upsert") == "true");
        if (mode.isEmpty() && request.method == QStringLiteral("PUT")) return upload(request, request.caller, bucket, path, true);
        if (mode == QStringLiteral("upload/sign") && request.method == QStringLiteral("POST"))
            return signUpload(request, bucket, path);
        if (mode == QStringLiteral("upload/sign") && request.method == QStringLiteral("PUT"))
            return uploadSigned(request, bucket, path);
        return storageError(405, QStringLiteral("method_not_allowed"), QStringLiteral("Method not allowed"));
    } catch (const PgError& error) {
        return fromDatabase(error);
    }
}

HttpReply StorageHandler::upload(const GatewayRequest& request, const Caller& caller, const QString& bucket,
                                 const QString& path, bool upsert) {
    if (!caller.isUser()) return storageError(403, QStringLiteral("Unauthorized"), QStringLiteral("Sign in to upload"));
    if (request.bodyFile.isEmpty())
        return storageError(400, QStringLiteral("InvalidRequest"), QStringLiteral("The upload has no body"));
    QByteArray contentType = request.header("content-type");
    if (contentType.isEmpty()) contentType = "application/octet-stream";
    QByteArray cacheControl = request.header("cache-control");
    QString bytesFile = request.bodyFile;
    qint64 size = request.bodyFileSize;
    // A browser's File or Blob arrives as a form: the object is the file part, not the envelope.
    const QByteArray boundary = MultipartBody::boundary(contentType);
    QString extracted;
    if (!boundary.isEmpty()) {
        extracted = request.bodyFile + QStringLiteral(".part");
        const auto part = MultipartBody::extract(request.bodyFile, boundary, extracted);
        if (!part) return storageError(400, QStringLiteral("InvalidRequest"), QStringLiteral("Malformed multipart upload"));
        contentType = part->contentType;
        if (!part->cacheControl.isEmpty()) cacheControl = part->cacheControl;
        bytesFile = extracted;
        size = QFileInfo(extracted).size();
    }
    const auto cleanup = qScopeGuard([&] {
        if (!extracted.isEmpty()) QFile::remove(extracted);
    });
    if (size > m_shared.limits.storage.maxObjectBytes)
        return storageError(413, QStringLiteral("Payload too large"), QStringLiteral("The object exceeded the maximum allowed size"));
    if (cacheControl.isEmpty()) cacheControl = "max-age=3600";
    else if (!cacheControl.contains('=')) cacheControl = "max-age=" + cacheControl;
    if (!isSafeHeaderValue(contentType) || !isSafeHeaderValue(cacheControl))
        return storageError(400, QStringLiteral("InvalidRequest"), QStringLiteral("Invalid content type or cache control"));
    if (auto refused = refusedType(bucket, contentType)) return *refused;

    const QString version = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QByteArray sql = "WITH previous AS (SELECT version FROM storage.objects WHERE bucket_id = $1 AND name = $2) "
                     "INSERT INTO storage.objects (bucket_id, name, version, size, content_type, cache_control) "
                     "VALUES ($1, $2, $3, $4, $5, $6)";
    if (upsert)
        sql += " ON CONFLICT (bucket_id, name) DO UPDATE SET version = EXCLUDED.version, size = EXCLUDED.size, "
               "content = NULL, content_type = EXCLUDED.content_type, cache_control = EXCLUDED.cache_control, "
               "updated_at = now()";
    CallerTransaction transaction(m_requests, caller);
    const PgResult result = m_requests.exec(sql + " RETURNING id, (SELECT version FROM previous)",
                                            {bucket.toUtf8(), path.toUtf8(), version.toUtf8(), QByteArray::number(size),
                                             contentType, cacheControl});
    if (auto refused = refusedOverQuota()) return *refused;  // rolls back
    // The bytes take their place before the row becomes visible; a failed commit takes them back.
    if (!QFile::rename(bytesFile, objectFile(version)))
        return storageError(500, QStringLiteral("InternalError"), QStringLiteral("Cannot store the object"));
    try {
        transaction.commit();
    } catch (const PgError&) {
        QFile::remove(objectFile(version));
        throw;
    }
    if (!result.isNull(0, 1)) removeUnnamedVersionFiles(m_admin, m_shared, {result.text(0, 1)});
    return HttpReply::json(200, QJsonObject{{QStringLiteral("Key"), bucket + QLatin1Char('/') + path},
                                            {QStringLiteral("Id"), result.text(0, 0)}});
}

HttpReply StorageHandler::fileReply(const PgResult& row, const QString& path) const {
    const QByteArray contentType = row.value(0, 2);
    HttpReply reply{200,
                    {{"Content-Type", contentType}, {"Cache-Control", row.value(0, 3)},
                     {"X-Content-Type-Options", "nosniff"}},
                    {}};
    // Anything but a plain image is downloaded, never shown as a page of our own origin.
    if (!isInertImageType(contentType)) {
        QByteArray name = QUrl::toPercentEncoding(path.section(QLatin1Char('/'), -1));
        reply.addHeader("Content-Disposition", "attachment; filename*=UTF-8''" + name);
        reply.addHeader("Content-Security-Policy", "default-src 'none'; sandbox");
    }
    reply.bodyFile = objectFile(row.text(0, 0));
    reply.fileLength = row.text(0, 1).toLongLong();
    return reply;
}

HttpReply StorageHandler::download(const GatewayRequest& request, const QString& bucket, const QString& path) {
    CallerTransaction transaction(m_requests, request.caller);
    const PgResult row = m_requests.exec(kReadObject, {bucket.toUtf8(), path.toUtf8()});
    transaction.commit();
    if (row.rows() != 1) return storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    return fileReply(row, path);
}

HttpReply StorageHandler::downloadPublic(const QString& bucket, const QString& path) {
    if (!bucketIsPublic(bucket).value_or(false))
        return storageError(400, QStringLiteral("InvalidRequest"), QStringLiteral("The bucket is not public"));
    const PgResult row = m_admin.exec(kReadObject, {bucket.toUtf8(), path.toUtf8()});
    if (row.rows() != 1) return storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    return fileReply(row, path);
}

HttpReply StorageHandler::sign(const GatewayRequest& request, const QString& bucket, const QString& path) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const double expiresIn = body.value(QStringLiteral("expiresIn")).toDouble(-1);
    if (!(expiresIn >= 1 && expiresIn <= kMaxSignedSeconds))
        return storageError(400, QStringLiteral("InvalidRequest"),
                            QStringLiteral("expiresIn must be between 1 and %1 seconds").arg(kMaxSignedSeconds));
    const QString url = signedUrl(request, bucket, path, qint64(expiresIn));
    if (url.isEmpty()) return storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    return HttpReply::json(200, QJsonObject{{QStringLiteral("signedURL"), url}});
}

QString StorageHandler::signedUrl(const GatewayRequest& request, const QString& bucket, const QString& path, qint64 expiresIn) {
    CallerTransaction transaction(m_requests, request.caller);
    const PgResult row = m_requests.exec("SELECT version FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                                         {bucket.toUtf8(), path.toUtf8()});
    transaction.commit();
    if (row.rows() != 1) return {};
    const qint64 now = m_shared.now();
    // The link names the stored version: a replaced object is not served under an old link.
    const QByteArray token = m_shared.signer.sign(QJsonObject{{QStringLiteral("purpose"), QStringLiteral("storage-download")},
                                                              {QStringLiteral("url"), bucket + QLatin1Char('/') + path},
                                                              {QStringLiteral("version"), row.text(0, 0)},
                                                              {QStringLiteral("signer"), request.caller.userId},
                                                              {QStringLiteral("iat"), now},
                                                              {QStringLiteral("exp"), now + expiresIn}});
    // The path is given as stored, not escaped: clients escape the whole address once.
    return QStringLiteral("/object/sign/") + bucket + QLatin1Char('/') + path + QStringLiteral("?token=") +
           QString::fromLatin1(token);
}

HttpReply StorageHandler::signMany(const GatewayRequest& request, const QString& bucket) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const double expiresIn = body.value(QStringLiteral("expiresIn")).toDouble(-1);
    const QJsonArray paths = body.value(QStringLiteral("paths")).toArray();
    if (!(expiresIn >= 1 && expiresIn <= kMaxSignedSeconds))
        return storageError(400, QStringLiteral("InvalidRequest"),
                            QStringLiteral("expiresIn must be between 1 and %1 seconds").arg(kMaxSignedSeconds));
    if (paths.isEmpty() || paths.size() > kMaxSignedPaths)
        return storageError(400, QStringLiteral("InvalidRequest"),
                            QStringLiteral("paths must list 1 to %1 objects").arg(kMaxSignedPaths));
    QJsonArray out;
    for (const QJsonValue& value : paths) {
        const QString path = value.toString();
        const QString url = isValidObjectPath(path.split(QLatin1Char('/'))) ? signedUrl(request, bucket, path, qint64(expiresIn))
                                                                            : QString();
        out.append(QJsonObject{{QStringLiteral("path"), path},
                               {QStringLiteral("signedURL"), url.isEmpty() ? QJsonValue() : QJsonValue(url)},
                               {QStringLiteral("error"), url.isEmpty() ? QJsonValue(QStringLiteral("Either the object does not exist or you do not have access to it"))
                                                                       : QJsonValue()}});
    }
    return HttpReply::json(200, QJsonDocument(out).toJson(QJsonDocument::Compact));
}

HttpReply StorageHandler::signUpload(const GatewayRequest& request, const QString& bucket, const QString& path) {
    if (!request.caller.isUser()) return storageError(403, QStringLiteral("Unauthorized"), QStringLiteral("Sign in to upload"));
    const bool upsert = request.header("x-upsert") == "true";
    // The caller must be allowed to store the object now: the row is tried and taken back.
    {
        CallerTransaction transaction(m_requests, request.caller);
        QByteArray sql = "INSERT INTO storage.objects (bucket_id, name, size) VALUES ($1, $2, 0)";
        if (upsert) sql += " ON CONFLICT (bucket_id, name) DO UPDATE SET updated_at = now()";
        m_requests.exec(sql, {bucket.toUtf8(), path.toUtf8()});
    }
    const qint64 now = m_shared.now();
    const QByteArray token = m_shared.signer.sign(QJsonObject{{QStringLiteral("purpose"), QStringLiteral("storage-upload")},
                                                              {QStringLiteral("url"), bucket + QLatin1Char('/') + path},
                                                              {QStringLiteral("owner"), request.caller.userId},
                                                              {QStringLiteral("upsert"), upsert},
                                                              {QStringLiteral("iat"), now},
                                                              {QStringLiteral("exp"), now + kSignedUploadSeconds}});
    return HttpReply::json(200, QJsonObject{{QStringLiteral("url"), QStringLiteral("/object/upload/sign/") + bucket +
                                                                        QLatin1Char('/') + path + QStringLiteral("?token=") +
                                                                        QString::fromLatin1(token)},
                                            {QStringLiteral("token"), QString::fromLatin1(token)}});
}

HttpReply StorageHandler::uploadSigned(const GatewayRequest& request, const QString& bucket, const QString& path) {
    // The gateway checked the token before taking the body; the object is stored as its signer.
    const auto claims = m_shared.signer.verify(request.queryValue(QStringLiteral("token")).value_or(QString()).toUtf8(), m_shared.now());
    if (!claims || claims->value(QStringLiteral("purpose")).toString() != QStringLiteral("storage-upload") ||
        claims->value(QStringLiteral("url")).toString() != bucket + QLatin1Char('/') + path)
        return storageError(400, QStringLiteral("InvalidJWT"), QStringLiteral("Invalid or expired signature"));
    Caller signer;
    signer.role = QStringLiteral("authenticated");
    signer.userId = claims->value(QStringLiteral("owner")).toString();
    // An address outlives nothing its signer lost: a deleted account's folder takes no object.
    if (m_admin.exec("SELECT 1 FROM auth.users WHERE id::text = $1", {signer.userId.toUtf8()}).rows() != 1)
        return storageError(400, QStringLiteral("InvalidJWT"), QStringLiteral("Invalid or expired signature"));
    signer.claims = QJsonObject{{QStringLiteral("role"), signer.role}, {QStringLiteral("sub"), signer.userId}};
    return upload(request, signer, bucket, path, claims->value(QStringLiteral("upsert")).toBool());
}

HttpReply StorageHandler::moveOrCopy(const GatewayRequest& request, bool copy) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString bucket = body.value(QStringLiteral("bucketId")).toString();
    const QString source = body.value(QStringLiteral("sourceKey")).toString();
    const QString target = body.value(QStringLiteral("destinationKey")).toString();
    const QString targetBucket = body.value(QStringLiteral("destinationBucket")).toString(bucket);
    if (!request.caller.isUser()) return storageError(403, QStringLiteral("Unauthorized"), QStringLiteral("Sign in first"));
    if (!bucketIsPublic(bucket) || !bucketIsPublic(targetBucket))
        return storageError(404, QStringLiteral("Bucket not found"), QStringLiteral("Bucket not found"));
    if (!isValidObjectPath(source.split(QLatin1Char('/'))) || !isValidObjectPath(target.split(QLatin1Char('/'))))
        return storageError(400, QStringLiteral("InvalidKey"), QStringLiteral("Invalid object path"));
    // As the caller: the policies must let them read (and for a move change) the source and
    // write the target.
    CallerTransaction transaction(m_requests, request.caller);
    const PgResult type = m_requests.exec("SELECT content_type FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                                          {bucket.toUtf8(), source.toUtf8()});
    if (type.rows() != 1) return storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    if (targetBucket != bucket)
        if (auto refused = refusedType(targetBucket, type.value(0, 0))) return *refused;
    if (!copy) {
        const PgResult moved = m_requests.exec(
            "UPDATE storage.objects SET bucket_id = $3, name = $4, updated_at = now() WHERE bucket_id = $1 AND name = $2",
            {bucket.toUtf8(), source.toUtf8(), targetBucket.toUtf8(), target.toUtf8()});
        if (moved.affectedRows() != 1) return storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
        transaction.commit();
        return HttpReply::json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("Successfully moved")}});
    }
    const QString version = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const PgResult copied = m_requests.exec(
        "INSERT INTO storage.objects (bucket_id, name, version, size, content_type, cache_control) "
        "SELECT $3, $4, $5, size, content_type, cache_control FROM storage.objects WHERE bucket_id = $1 AND name = $2 "
        "RETURNING id, (SELECT version FROM storage.objects WHERE bucket_id = $1 AND name = $2)",
        {bucket.toUtf8(), source.toUtf8(), targetBucket.toUtf8(), target.toUtf8(), version.toUtf8()});
    if (copied.rows() != 1) return storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    if (auto refused = refusedOverQuota()) return *refused;  // rolls back
    if (!QFile::copy(objectFile(copied.text(0, 1)), objectFile(version)))
        return storageError(500, QStringLiteral("InternalError"), QStringLiteral("Cannot store the object"));
    try {
        transaction.commit();
    } catch (const PgError&) {
        QFile::remove(objectFile(version));
        throw;
    }
    return HttpReply::json(200, QJsonObject{{QStringLiteral("Key"), targetBucket + QLatin1Char('/') + target},
                                            {QStringLiteral("Id"), copied.text(0, 0)}});
}

std::optional<HttpReply> StorageHandler::refusedType(const QString& bucket, const QByteArray& contentType) {
    const PgResult allowed = m_admin.exec("SELECT allowed_mime_types IS NULL OR $2 = ANY (allowed_mime_types) "
                                          "FROM storage.buckets WHERE id = $1",
                                          {bucket.toUtf8(), mediaType(contentType)});
    if (allowed.rows() == 1 && allowed.text(0, 0) == QStringLiteral("t")) return std::nullopt;
    return storageError(415, QStringLiteral("invalid_mime_type"),
                        QStringLiteral("mime type %1 is not supported").arg(QString::fromLatin1(mediaType(contentType))));
}

std::optional<HttpReply> StorageHandler::refusedOverQuota() {
    const qint64 stored = m_requests.exec("SELECT gateway.stored_bytes()").text(0, 0).toLongLong();
    if (stored <= m_shared.limits.storage.quotaBytes) return std::nullopt;
    return storageError(413, QStringLiteral("Payload too large"),
                        QStringLiteral("The account's objects would take more than its storage quota of %1 MB")
                            .arg(m_shared.limits.storage.quotaBytes / (1024 * 1024)));
}

HttpReply StorageHandler::downloadSigned(const GatewayRequest& request, const QString& bucket, const QString& path) {
    const auto claims = m_shared.signer.verify(request.queryValue(QStringLiteral("token")).value_or(QString()).toUtf8(), m_shared.now());
    const HttpReply refused = storageError(400, QStringLiteral("InvalidJWT"), QStringLiteral("Invalid or expired signature"));
    if (!claims || claims->value(QStringLiteral("purpose")).toString() != QStringLiteral("storage-download") ||
        claims->value(QStringLiteral("url")).toString() != bucket + QLatin1Char('/') + path)
        return refused;
    // Read as the link's signer: a link lasts only while its signer may still read the object
    // (a shared deck's file stops being served when the share ends). Links signed before they
    // named their signer are served by the version they name alone, as they were then, until
    // they expire (a week at most).
    PgResult row(nullptr);
    const QJsonValue signerClaim = claims->value(QStringLiteral("signer"));
    if (signerClaim.isUndefined()) {
        row = m_admin.exec(kReadObject, {bucket.toUtf8(), path.toUtf8()});
    } else {
        Caller signer;
        signer.role = QStringLiteral("authenticated");
        signer.userId = signerClaim.toString();
        if (QUuid(signer.userId).isNull()) return refused;
        signer.claims = QJsonObject{{QStringLiteral("role"), signer.role}, {QStringLiteral("sub"), signer.userId}};
        row = CallerTransaction::runOnce(m_requests, signer, kReadObject, {bucket.toUtf8(), path.toUtf8()}, true);
    }
    if (row.rows() != 1) return storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    if (row.text(0, 0) != claims->value(QStringLiteral("version")).toString()) return refused;
    return fileReply(row, path);
}

HttpReply StorageHandler::list(const GatewayRequest& request, const QString& bucket) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QString prefix = body.value(QStringLiteral("prefix")).toString();
    while (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    if (!prefix.isEmpty() && !isValidObjectPath(prefix.split(QLatin1Char('/'))))
        return storageError(400, QStringLiteral("InvalidKey"), QStringLiteral("Invalid prefix"));
    const int limit = body.value(QStringLiteral("limit")).toInt(100);
    const int offset = body.value(QStringLiteral("offset")).toInt(0);
    if (limit < 1 || limit > 1000 || offset < 0)
        return storageError(400, QStringLiteral("InvalidRequest"), QStringLiteral("Invalid limit or offset"));
    const bool descending = body.value(QStringLiteral("sortBy")).toObject().value(QStringLiteral("order")).toString() ==
                            QStringLiteral("desc");
    const QByteArray direction = descending ? " DESC" : " ASC";
    const QByteArray sql =
        "WITH o AS (SELECT id, size, content_type, cache_control, created_at, updated_at, "
        "  substr(name, length($2) + 1) AS rest FROM storage.objects WHERE bucket_id = $1 AND left(name, length($2)) = $2), "
        "e AS (SELECT DISTINCT ON (entry) split_part(rest, '/', 1) AS entry, position('/' IN rest) > 0 AS folder, o.* "
        "  FROM o WHERE lower(left(split_part(rest, '/', 1), length($3))) = lower($3) "
        "  ORDER BY entry, folder DESC), "
        "p AS (SELECT * FROM e ORDER BY entry" + direction + " LIMIT $4 OFFSET $5) "
        "SELECT coalesce(json_agg(json_build_object('name', entry, 'id', CASE WHEN folder THEN NULL ELSE id END, "
        "  'created_at', CASE WHEN folder THEN NULL ELSE created_at END, "
        "  'updated_at', CASE WHEN folder THEN NULL ELSE updated_at END, "
        "  'metadata', CASE WHEN folder THEN NULL ELSE json_build_object('size', size, 'mimetype', content_type, "
        "  'cacheControl', cache_control) END) ORDER BY entry" + direction + "), '[]')::text FROM p";
    CallerTransaction transaction(m_requests, request.caller);
    const PgResult result = m_requests.exec(
        sql, {bucket.toUtf8(), prefix.isEmpty() ? QByteArray("") : prefix.toUtf8() + '/',
              body.value(QStringLiteral("search")).toString().toUtf8(), QByteArray::number(limit), QByteArray::number(offset)});
    transaction.commit();
    return HttpReply::json(200, result.value(0, 0));
}

HttpReply StorageHandler::remove(const GatewayRequest& request, const QString& bucket) {
    const QJsonArray prefixes = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("prefixes")).toArray();
    QStringList paths;
    for (const QJsonValue& value : prefixes) {
        const QString path = value.toString();
        if (!isValidObjectPath(path.split(QLatin1Char('/'))))
            return storageError(400, QStringLiteral("InvalidKey"), QStringLiteral("Invalid object path"));
        paths << path;
    }
    if (paths.isEmpty()) return storageError(400, QStringLiteral("InvalidRequest"), QStringLiteral("No paths to remove"));
    CallerTransaction transaction(m_requests, request.caller);
    const PgResult result = m_requests.exec(
        "WITH d AS (DELETE FROM storage.objects WHERE bucket_id = $1 AND name = ANY ($2::text[]) "
        "RETURNING name, bucket_id, id, version) "
        "SELECT coalesce(json_agg(json_build_object('name', name, 'bucket_id', bucket_id, 'id', id)), '[]')::text, "
        "coalesce(array_agg(version), '{}')::text[] FROM d",
        {bucket.toUtf8(), textArrayLiteral(paths)});
    transaction.commit();
    QString versions = result.text(0, 1);
    versions.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    removeUnnamedVersionFiles(m_admin, m_shared, versions.split(QLatin1Char(','), Qt::SkipEmptyParts));
    return HttpReply::json(200, result.value(0, 0));
}

}  // namespace tamvelo::backend

namespace tamvelo::backend {

void StorageHandler::removeUnnamedVersionFiles(PgConnection& admin, const GatewayShared& shared,
                                               const QStringList& versions) {
    QStringList valid;
    for (const QString& version : versions)
        if (!QUuid(version).isNull()) valid << QUuid(version).toString(QUuid::WithoutBraces);
    if (valid.isEmpty()) return;
    const PgResult unnamed = admin.exec(
        "SELECT v::text FROM unnest($1::uuid[]) v WHERE NOT EXISTS (SELECT 1 FROM storage.objects o WHERE o.version = v)",
        {textArrayLiteral(valid)});
    for (int i = 0; i < unnamed.rows(); ++i) QFile::remove(shared.objectDirectory + QLatin1Char('/') + unnamed.text(i, 0));
}

void StorageHandler::prepareObjectDirectory(const GatewayShared& shared) {
    const QString folder = shared.objectDirectory;
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create the object folder");
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    PgConnection admin(shared.adminConnection);
    // Bytes that older versions of the gateway kept in the row move into their file.
    while (true) {
        const PgResult rows = admin.exec("SELECT id, version, content FROM storage.objects WHERE content IS NOT NULL LIMIT 20");
        if (rows.rows() == 0) break;
        for (int i = 0; i < rows.rows(); ++i) {
            QFile file(folder + QLatin1Char('/') + rows.text(i, 1));
            const QByteArray hex = rows.value(i, 2);
            const QByteArray bytes = QByteArray::fromHex(hex.startsWith("\\x") ? hex.mid(2) : hex);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                throw std::runtime_error("cannot move stored objects into files");
            file.close();
            admin.exec("UPDATE storage.objects SET content = NULL, size = $2 WHERE id = $1",
                       {rows.value(i, 0), QByteArray::number(bytes.size())});
        }
    }
    // Unfinished uploads and files of versions no row names any more are left-overs.
    QSet<QString> versions;
    const PgResult all = admin.exec("SELECT version FROM storage.objects");
    for (int i = 0; i < all.rows(); ++i) versions.insert(all.text(i, 0));
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!versions.contains(name)) QFile::remove(folder + QLatin1Char('/') + name);
    }
}

}  // namespace tamvelo::backend
