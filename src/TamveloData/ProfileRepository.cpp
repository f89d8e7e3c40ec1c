#include "TamveloData/ProfileRepository.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONFields.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/ProfileMetadataPatch.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

namespace {

// The row written to "user_profiles"; an absent value is left out, so the column keeps what
// it holds.
struct UserProfileUpsert {
    QUuid userId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    TAMVELO_JSON_KEYED_FIELDS(UserProfileUpsert, (userId, "user_id"), (displayName, "display_name"),
                              (avatarUrl, "avatar_url"))
};

bool isSafeSegment(const QString& segment) {
    if (segment.isEmpty() || segment == u"." || segment == u"..") return false;
    for (const QChar c : segment)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
    return true;
}

}  // namespace

ProfileRepository::ProfileRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("ProfileRepository"), std::move(owner)) {}

QCoro::Task<AuthSession> ProfileRepository::currentSession() {
    QString failure;
    try {
        co_return co_await session();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    throw RepositoryError::notAuthenticated(failure);
}

QCoro::Task<> ProfileRepository::upsertProfileRow(QUuid userId, std::optional<QString> displayName,
                                                   std::optional<QString> avatarUrl) {
    UpsertOptions options;
    options.onConflict = Column::userId;
    options.returning = Returning::Representation;
    // Builders and arguments are locals: temporaries inside a co_await expression are not safe
    // with this compiler.
    const UserProfileUpsert row{userId, std::move(displayName), std::move(avatarUrl)};
    const FilterBuilder upsert = from(Table::userProfiles).upsert(row, options);
    co_await upsert.execute();
}

QCoro::Task<AuthUser> ProfileRepository::updateDisplayName(QString displayName) {
    const AuthSession session = co_await currentSession();
    const QJsonObject patched = ProfileMetadataPatch::displayName(displayName, session.user.userMetadata);
    const UserAttributes attributes{patched};
    const CancellationToken owner = ownerToken();
    const AuthUser user = co_await client().auth().update(attributes, owner);
    const std::optional<QString> name = ProfileMetadataPatch::storedDisplayName(patched);
    const std::optional<QString> avatar = ProfileMetadataPatch::storedAvatarURL(patched);
    co_await upsertProfileRow(session.user.id, name, avatar);
    co_return user;
}

QCoro::Task<AuthUser> ProfileRepository::uploadAvatar(QByteArray imageData) {
    const AuthSession session = co_await currentSession();
    const QUuid userId = session.user.id;
    const QString newPath = lowerUUIDString(userId) + u'/' + randomLowercaseUUIDString() + QString::fromLatin1(".jpg");
    const std::optional<QString> oldPath = storedAvatarPath(session.user);
    const StorageBucket bucket = client().storage().from(Bucket::profileAvatars);
    const CancellationToken owner = ownerToken();

    AuthUser user;
    QString failure;
    try {
        FileOptions options;
        options.cacheControl = QString::fromLatin1("3600");
        options.contentType = QString::fromLatin1("image/jpeg");
        options.upsert = false;
        co_await bucket.upload(newPath, imageData, options, owner);
        const QString publicURL = bucket.publicURL(newPath).toString(QUrl::FullyEncoded);
        QJsonObject metadata = session.user.userMetadata;
        metadata.insert(QString::fromLatin1("avatar_url"), publicURL);
        const UserAttributes attributes{metadata};
        user = co_await client().auth().update(attributes, owner);
        const std::optional<QString> name = ProfileMetadataPatch::storedDisplayName(metadata);
        co_await upsertProfileRow(userId, name, publicURL);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isNull()) throw RepositoryError::uploadFailed(failure);

    if (oldPath && *oldPath != newPath) {
        const QStringList oldPaths(*oldPath);
        try {
            co_await bucket.remove(oldPaths);
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            logger().error(u"Failed to remove old avatar at %s: %@", *oldPath, QString::fromUtf8(error.what()));
        }
    }
    co_return user;
}

std::optional<QString> ProfileRepository::storedAvatarPath(const AuthUser& user) {
    const QJsonValue value = user.userMetadata.value(QStringLiteral("avatar_url"));
    if (!value.isString()) return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    // Split the path as sent, so that an encoded separator cannot hide inside one segment.
    const QStringList encoded = QString::fromLatin1(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority |
                                                                  QUrl::RemoveQuery | QUrl::RemoveFragment))
                                    .split(u'/');
    const qsizetype bucketIndex = encoded.indexOf(QString(Bucket::profileAvatars));
    if (bucketIndex < 0 || encoded.size() - (bucketIndex + 1) < 2) return std::nullopt;
    QStringList segments;
    for (qsizetype i = bucketIndex + 1; i < encoded.size(); ++i) {
        const QString segment = QUrl::fromPercentEncoding(encoded[i].toLatin1());
        if (!isSafeSegment(segment)) return std::nullopt;
        segments << segment;
    }
    if (segments.first().compare(lowerUUIDString(user.id), Qt::CaseInsensitive) != 0) return std::nullopt;
    return segments.join(u'/');
}

}  // namespace tamvelo
