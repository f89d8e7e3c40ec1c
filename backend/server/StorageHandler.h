#pragma once
// File storage under /storage/v1/: upload, download, list, remove, move, copy, public and
// signed URLs, and signed upload URLs.
// Object rows (metadata) are read and written as the caller, so the buckets' owner-folder
// policies decide every access; public and signed downloads are the only reads made without
// them. The bytes of each stored version live in a file of their own under the object folder,
// named after the version, which several objects may name; a replaced or removed version's
// file goes after the change commits, once no object names it.
#include "GatewayRequest.h"

namespace tamvelo::backend {

class PgConnection;
class PgResult;
struct GatewayShared;

class StorageHandler {
public:
    static constexpr qint64 kMaxSignedSeconds = 7 * 24 * 3600;
    static constexpr qint64 kSignedUploadSeconds = 2 * 3600;
    static constexpr qsizetype kMaxSignedPaths = 1000;

    StorageHandler(PgConnection& requests, PgConnection& admin, GatewayShared& shared)
        : m_requests(requests), m_admin(admin), m_shared(shared) {}

    HttpReply handle(const GatewayRequest& request, const QStringList& segments);
    // Paths reached without an API key: public-bucket files and signed links.
    static bool isOpenPath(const QString& method, const QStringList& segments);
    // Whether a request stores an object (its body is streamed to a file).
    static bool isUpload(const QString& method, const QStringList& segments);
    // Whether a request stores an object through a signed upload URL (its token is the right).
    static bool isSignedUpload(const QString& method, const QStringList& segments);
    // Whether a signed upload's token is one of ours, for that path and not expired.
    static bool hasUploadToken(const GatewayRequest& request, const GatewayShared& shared);
    // Whether an object path is acceptable: segments neither empty nor "." or "..", no
    // separators or control characters hidden inside a segment.
    static bool isValidObjectPath(const QStringList& segments);
    // Image types a browser shows without running anything; every other type is served as
    // an attachment.
    static bool isInertImageType(const QByteArray& contentType);
    // Creates the object folder (owner only), removes unfinished uploads and files no row
    // names, and moves bytes that older versions kept in the database into files.
    static void prepareObjectDirectory(const GatewayShared& shared);
    // Removes the files of those removed or replaced versions that no object names any more
    // (a duplicated deck's objects name their original's files). Asked after the change commits.
    static void removeUnnamedVersionFiles(PgConnection& admin, const GatewayShared& shared, const QStringList& versions);

private:
    HttpReply upload(const GatewayRequest& request, const Caller& caller, const QString& bucket, const QString& path,
                     bool upsert);
    HttpReply signUpload(const GatewayRequest& request, const QString& bucket, const QString& path);
    HttpReply uploadSigned(const GatewayRequest& request, const QString& bucket, const QString& path);
    HttpReply signMany(const GatewayRequest& request, const QString& bucket);
    // POST /object/move and /object/copy.
    HttpReply moveOrCopy(const GatewayRequest& request, bool copy);
    // A download link's token for the stored version of an object, or empty when the caller
    // cannot read it.
    QString signedUrl(const GatewayRequest& request, const QString& bucket, const QString& path, qint64 expiresIn);
    // The bucket takes objects of this content type; gives the refusal otherwise.
    std::optional<HttpReply> refusedType(const QString& bucket, const QByteArray& contentType);
    // The refusal when the caller's stored objects, the one just written in this transaction
    // included, take more than the account's quota. Holds the account's turn until the commit.
    std::optional<HttpReply> refusedOverQuota();
    HttpReply download(const GatewayRequest& request, const QString& bucket, const QString& path);
    HttpReply downloadPublic(const QString& bucket, const QString& path);
    HttpReply downloadSigned(const GatewayRequest& request, const QString& bucket, const QString& path);
    HttpReply sign(const GatewayRequest& request, const QString& bucket, const QString& path);
    HttpReply list(const GatewayRequest& request, const QString& bucket);
    HttpReply remove(const GatewayRequest& request, const QString& bucket);
    std::optional<bool> bucketIsPublic(const QString& bucket);
    HttpReply fileReply(const PgResult& row, const QString& path) const;
    QString objectFile(const QString& version) const;

    PgConnection& m_requests;
    PgConnection& m_admin;
    GatewayShared& m_shared;
};

}  // namespace tamvelo::backend
