#pragma once
// File storage under /storage/v1/: upload, download, list, remove, public and signed URLs.
// Object rows are read and written as the caller, so the buckets' owner-folder policies
// decide every access; public and signed downloads are the only reads made without them.
#include "GatewayRequest.h"

#include <functional>

namespace tamvelo::backend {

class JwtSigner;
class PgConnection;

class StorageHandler {
public:
    StorageHandler(PgConnection& requests, PgConnection& admin, const JwtSigner& signer, std::function<qint64()> now)
        : m_requests(requests), m_admin(admin), m_signer(signer), m_now(std::move(now)) {}

    HttpReply handle(const GatewayRequest& request, const QStringList& segments);
    // Paths reached without an API key: public-bucket files and signed links.
    static bool isOpenPath(const QString& method, const QStringList& segments);
    // Whether an object path is acceptable: segments neither empty nor "." or "..", no
    // separators or control characters hidden inside a segment.
    static bool isValidObjectPath(const QStringList& segments);

private:
    HttpReply upload(const GatewayRequest& request, const QString& bucket, const QString& path, bool upsert);
    HttpReply download(const GatewayRequest& request, const QString& bucket, const QString& path);
    HttpReply downloadPublic(const QString& bucket, const QString& path);
    HttpReply downloadSigned(const GatewayRequest& request, const QString& bucket, const QString& path);
    HttpReply sign(const GatewayRequest& request, const QString& bucket, const QString& path);
    HttpReply list(const GatewayRequest& request, const QString& bucket);
    HttpReply remove(const GatewayRequest& request, const QString& bucket);
    std::optional<bool> bucketIsPublic(const QString& bucket);

    PgConnection& m_requests;
    PgConnection& m_admin;
    const JwtSigner& m_signer;
    std::function<qint64()> m_now;
};

}  // namespace tamvelo::backend
