#pragma once
// Object paths of a presentation's files and signed download addresses for them. A
// presentation's folder is "<owner id>/<presentation id>", both upper case.
#include "TamveloData/SlideImageExtension.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace tamvelo {

class BackendClient;

class StorageURLBuilder {
public:
    static constexpr qint64 defaultExpiry = 3600;  // seconds

    explicit StorageURLBuilder(BackendClient& client) : m_client(&client) {}

    static QString folder(const QUuid& userId, const QUuid& presentationId);
    // "<folder>/source.<extension in lower case>"
    static QString sourcePath(const QUuid& userId, const QUuid& presentationId, const QString& fileExtension);
    // "<folder>/slides/007.jpg": at least three digits.
    static QString slidePath(const QUuid& userId, const QUuid& presentationId, int slideNumber,
                             SlideImageExtension extension);
    static QString thumbnailPath(const QUuid& userId, const QUuid& presentationId, int slideNumber,
                                 SlideImageExtension extension);

    // Signed addresses of "presentation-assets"; throw the storage client's error.
    QCoro::Task<QUrl> signedAssetURL(QString path, qint64 expiresIn = defaultExpiry) const;
    QCoro::Task<QUrl> slideURL(QUuid userId, QUuid presentationId, int slideNumber, SlideImageExtension extension) const;
    QCoro::Task<QUrl> thumbnailURL(QUuid userId, QUuid presentationId, int slideNumber,
                                   SlideImageExtension extension) const;
    // One address per file type whose signing succeeded, JPEG first; never throws (apart from
    // cancellation).
    QCoro::Task<QList<QUrl>> slideURLCandidates(QUuid userId, QUuid presentationId, int slideNumber) const;
    QCoro::Task<QList<QUrl>> thumbnailURLCandidates(QUuid userId, QUuid presentationId, int slideNumber) const;

    // Signed addresses of "presentation-sources". The lifetime is cut to whole seconds; one
    // that is not finite or beyond the range of whole seconds throws RepositoryError::invalidData.
    QCoro::Task<QUrl> signedSourceURL(QString path, double expiresIn = double(defaultExpiry)) const;
    QCoro::Task<QUrl> sourceURL(QUuid userId, QUuid presentationId, QString fileExtension,
                                double expiresIn = double(defaultExpiry)) const;

private:
    QCoro::Task<QList<QUrl>> candidates(QString kind, QUuid userId, QUuid presentationId, int slideNumber) const;
    BackendClient* m_client;
};

}  // namespace tamvelo
