#pragma once
// The files of one storage bucket: upload, download, list, remove and their addresses.
// Reached as BackendClient::storage().from(bucket). Object paths are "/"-separated; each
// segment is percent-encoded on the way, so a path cannot leave its bucket.
#include "BackendClient/StorageFile.h"
#include "Platform/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace tamvelo {

class BackendTransport;

class StorageBucket {
public:
    StorageBucket(BackendTransport& transport, QString bucketId);

    // Throws BackendError (409 "Duplicate" when the object exists and upsert is off) or
    // CancellationError; the same for every call below.
    QCoro::Task<FileUploadResponse> upload(QString path, QByteArray data, FileOptions options = {},
                                           CancellationToken token = {}) const;
    // Replaces the object (or creates it).
    QCoro::Task<FileUploadResponse> update(QString path, QByteArray data, FileOptions options = {},
                                           CancellationToken token = {}) const;
    QCoro::Task<QByteArray> download(QString path, CancellationToken token = {}) const;
    // One page of the entries directly under `prefix` ("" for the bucket's top level).
    QCoro::Task<QList<FileObject>> list(QString prefix = {}, SearchOptions options = {},
                                        CancellationToken token = {}) const;
    // Removes the objects; answers with those that were removed (paths the caller may not
    // touch or that do not exist are left out, not failed).
    QCoro::Task<QList<FileObject>> remove(QStringList paths, CancellationToken token = {}) const;

    // The public address of an object of a public bucket. Makes no request. Throws
    // BackendError (InvalidRequest) like every call here for a path with an empty, "." or
    // ".." segment.
    QUrl publicURL(const QString& path) const;
    // An address that downloads the object without a session for `expiresInSeconds`.
    QCoro::Task<QUrl> createSignedURL(QString path, qint64 expiresInSeconds, CancellationToken token = {}) const;

    const QString& bucketId() const { return m_bucketId; }

private:
    QString objectPath(const QString& mode, const QString& path) const;
    BackendTransport* m_transport;
    QString m_bucketId;
};

}  // namespace tamvelo
