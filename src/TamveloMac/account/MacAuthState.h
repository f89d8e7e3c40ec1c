#pragma once
// The application's sign-in state: who is signed in, kept in step with the backend client's
// stored session and its auth-state changes. Every backend call goes through the one client
// handed in; the state itself keeps no client. GUI thread.
#include "BackendClient/AuthChangeEvent.h"
#include "BackendClient/AuthSession.h"
#include "Platform/Error.h"
#include "Platform/TaskHandle.h"
#include "TamveloMac/account/AuthState.h"

#include <QCoroTask>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace tamvelo {

class BackendClient;
class Keychain;
class Logger;

class MacAuthState final : public AuthState {
    Q_OBJECT
    Q_PROPERTY(bool hasUserDisplayName READ hasUserDisplayName NOTIFY userChanged)

public:
    enum class DeletionError { reauthenticationRequired, serverError, offline };

    // Thrown by deleteAccount; its description is the text the deletion sheet shows.
    class DeletionFailure final : public Error {
    public:
        explicit DeletionFailure(DeletionError kind) : m_kind(kind) {}
        DeletionError kind() const { return m_kind; }
        QString localizedDescription() const override;

    private:
        DeletionError m_kind;
    };

    // What deleting an account needs besides the client: the backend deletion (throws the
    // deletion service's AccountDeletionError) and the wipe of this application's keychain
    // items for the user (never throws).
    struct AccountDeletion {
        std::function<QCoro::Task<>()> deleteOnBackend;
        std::function<void(const std::optional<QUuid>& userId)> wipeKeychain;
    };

    // The application's deletion: the "delete-account" edge function through `client`, and
    // the wipe of every keychain item of the application from `keychain`.
    static AccountDeletion applicationDeletion(BackendClient& client, Keychain& keychain);

    // The events the listener acts on; every other event changes nothing.
    static const QStringList& relevantAuthEvents();
    static const Logger& deletionLogger();

    MacAuthState(BackendClient& client, AccountDeletion deletion, QObject* parent = nullptr);
    ~MacAuthState() override;

    // The signed-in user's services: ended before a sign-out or an account deletion reaches the
    // backend, while the session's token still holds; resumed when the user stays signed in
    // after all (the backend refused).
    struct UserServices {
        std::function<QCoro::Task<>()> end;
        std::function<void()> resume;
    };
    void setUserServices(UserServices services) { m_services = std::move(services); }
    // Ends them and completes once they have ended; nothing without any. Never throws.
    QCoro::Task<> endUserServices();

    // The session check, then the auth-state changes until the stream ends or `token` is
    // cancelled. Never throws.
    QCoro::Task<> checkSessionAndListen(CancellationToken token = {});
    // One element of the change stream.
    void handleAuthChange(const AuthStateChange& change);

    void updateUser(const AuthUser& user);
    void clearUser();
    // Ends the user's services first; throws DeletionFailure (the services start again); on
    // success the user is signed out here and cleared.
    QCoro::Task<> deleteAccount();
    // Ends the user's services, signs out everywhere, then clears the user; a failure is logged
    // and leaves the state unchanged (the services start again). Returns whether the sign-out
    // went through.
    QCoro::Task<bool> signOutEverywhere();

    // The shell's entry points: the first call starts checkSessionAndListen for the life of
    // this object; signOut runs signOutEverywhere.
    void checkSession() override;
    void signOut() override;

    const std::optional<AuthUser>& backendUser() const { return m_user; }
    const std::optional<QUrl>& userAvatarURL() const { return m_avatarURL; }
    QUrl userAvatarURLValue() const override { return m_avatarURL.value_or(QUrl()); }
    bool hasUserDisplayName() const { return user() && user()->displayName.has_value(); }

    // The display name and avatar address that updateUser takes from a user's metadata.
    static std::optional<QString> displayName(const QJsonObject& metadata);
    static std::optional<QUrl> avatarURL(const QJsonObject& metadata);
    // How the user signed in, from the session's app metadata ("provider").
    static std::optional<QString> provider(const QJsonObject& appMetadata);

private:
    BackendClient& m_client;
    AccountDeletion m_deletion;
    UserServices m_services;
    std::optional<AuthUser> m_user;
    std::optional<QUrl> m_avatarURL;
    TaskHandle m_listener;
    bool m_listening = false;
};

}  // namespace tamvelo
