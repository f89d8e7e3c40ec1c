#pragma once
// Changes the signed-in user's public profile, kept in step in two places: the auth user's
// metadata and the account's row of "user_profiles".
#include "TamveloData/ProfileRepositoryProtocol.h"
#include "TamveloData/RepositoryBase.h"

#include <optional>

namespace tamvelo {

struct AuthSession;

class ProfileRepository final : public RepositoryBase, public ProfileRepositoryProtocol {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit ProfileRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    // Throws RepositoryError (notAuthenticated, invalidData for an empty name) or the failure
    // of the user update or the row upsert, unchanged.
    QCoro::Task<AuthUser> updateDisplayName(QString displayName) override;
    // Throws RepositoryError (notAuthenticated, uploadFailed). The previous avatar is removed
    // afterwards when it lies in the user's own folder; a failed removal is only logged.
    QCoro::Task<AuthUser> uploadAvatar(QByteArray imageData) override;

    // The object path of the user's current avatar, when its "avatar_url" points into the
    // user's own folder of the avatar bucket, by a path with no empty, "." or ".." segment and
    // no encoded separator. Anything else (a sign-in provider's picture, another user's
    // folder, a doctored path) gives none, so nothing outside is ever removed.
    static std::optional<QString> storedAvatarPath(const AuthUser& user);

private:
    QCoro::Task<AuthSession> currentSession();
    QCoro::Task<> upsertProfileRow(QUuid userId, std::optional<QString> displayName, std::optional<QString> avatarUrl);
};

}  // namespace tamvelo
