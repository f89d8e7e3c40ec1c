#include "TamveloMac/account/MacAuthState.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/BackendTransport.h"
#include "Platform/Log.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/AccountDeletionError.h"
#include "TamveloData/AccountDeletionService.h"

#include <QJsonValue>

namespace tamvelo {

namespace {

const Logger& authLogger() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("Auth"));
    return logger;
}

MacAuthState::DeletionError mapDeletionError(const AccountDeletionError& error) {
    switch (error.kind()) {
    case AccountDeletionError::Kind::notAuthenticated: return MacAuthState::DeletionError::reauthenticationRequired;
    case AccountDeletionError::Kind::network: return MacAuthState::DeletionError::offline;
    case AccountDeletionError::Kind::serverRejected:
    case AccountDeletionError::Kind::invalidResponse: break;
    }
    return MacAuthState::DeletionError::serverError;
}

// A free coroutine: nothing it uses lives in the function object that started it.
QCoro::Task<> deleteThroughEdgeFunction(BackendClient& client) {
    const AccountDeletionService service(client, QStringLiteral("delete-account"), client.transport().network());
    co_await service.deleteAccount();
}

}  // namespace

MacAuthState::AccountDeletion MacAuthState::applicationDeletion(BackendClient& client, Keychain& keychain) {
    return {[&client] { return deleteThroughEdgeFunction(client); },
            [&client, &keychain](const std::optional<QUuid>& userId) {
                AccountDeletionService(client, QStringLiteral("delete-account"), client.transport().network())
                    .wipeKeychain(keychain, userId);
            }};
}

QString MacAuthState::DeletionFailure::localizedDescription() const {
    switch (m_kind) {
    case DeletionError::reauthenticationRequired: return L10n::localized(QStringLiteral("settings.deleteAccount.error.reauth"));
    case DeletionError::serverError: break;
    case DeletionError::offline: return L10n::localized(QStringLiteral("settings.deleteAccount.error.offline"));
    }
    return L10n::localized(QStringLiteral("settings.deleteAccount.error.server"));
}

const QStringList& MacAuthState::relevantAuthEvents() {
    static const QStringList events{QStringLiteral("INITIAL_SESSION"), QStringLiteral("SIGNED_IN"),
                                    QStringLiteral("SIGNED_OUT"), QStringLiteral("USER_UPDATED")};
    return events;
}

const Logger& MacAuthState::deletionLogger() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("AccountDeletion"));
    return logger;
}

MacAuthState::MacAuthState(BackendClient& client, AccountDeletion deletion, QObject* parent)
    : AuthState(parent), m_client(client), m_deletion(std::move(deletion)) {}

MacAuthState::~MacAuthState() { m_listener.cancel(); }

QCoro::Task<> MacAuthState::checkSessionAndListen(CancellationToken token) {
    AuthClient& auth = m_client.auth();
    try {
        // The window may open on the stored identity before the network answers.
        if (const auto stored = auth.currentSession()) {
            updateUser(stored->user);
            setLoading(false);
        }
        std::optional<AuthSession> valid;
        try {
            valid = co_await auth.session(token);
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
        }
        if (valid) {
            updateUser(valid->user);
        } else if (!auth.currentSession()) {
            // Without network the stored identity stays; a discarded session signs out.
            clearUser();
        }
        setLoading(false);

        auto changes = auth.authStateChanges();
        while (const auto change = co_await changes.next(token)) handleAuthChange(*change);
    } catch (const CancellationError&) {
    }
}

void MacAuthState::handleAuthChange(const AuthStateChange& change) {
    if (!relevantAuthEvents().contains(change.eventName())) return;
    if (change.session) {
        updateUser(change.session->user);
    } else if (change.event == AuthChangeEvent::SignedOut || !m_client.auth().currentSession()) {
        clearUser();
    }
}

std::optional<QString> MacAuthState::displayName(const QJsonObject& metadata) {
    for (const char* key : {"full_name", "name"}) {
        const QJsonValue value = metadata.value(QLatin1String(key));
        if (value.isString()) return value.toString();
    }
    return std::nullopt;
}

std::optional<QString> MacAuthState::provider(const QJsonObject& appMetadata) {
    const QJsonValue value = appMetadata.value(QLatin1String("provider"));
    if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
    return value.toString();
}

std::optional<QUrl> MacAuthState::avatarURL(const QJsonObject& metadata) {
    for (const char* key : {"avatar_url", "picture"}) {
        const QJsonValue value = metadata.value(QLatin1String(key));
        if (!value.isString()) continue;
        const QUrl url(value.toString(), QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty()) return url;
        return std::nullopt;
    }
    return std::nullopt;
}

void MacAuthState::updateUser(const AuthUser& user) {
    m_user = user;
    const std::optional<QUrl> avatar = avatarURL(user.userMetadata);
    const bool avatarChanged = avatar != m_avatarURL;
    m_avatarURL = avatar;
    setUser(SignedInUser{user.id.toString(QUuid::WithoutBraces), user.email, displayName(user.userMetadata),
                         provider(user.appMetadata)});
    if (avatarChanged) emit userAvatarURLChanged();
}

void MacAuthState::clearUser() {
    clearUserState();
    m_user.reset();
    if (m_avatarURL) {
        m_avatarURL.reset();
        emit userAvatarURLChanged();
    }
}

QCoro::Task<> MacAuthState::deleteAccount() {
    AuthClient& auth = m_client.auth();
    const std::optional<AuthSession> stored = auth.currentSession();
    if (!stored) throw DeletionFailure(DeletionError::reauthenticationRequired);
    try {
        co_await auth.refreshSession();
    } catch (const Error& error) {
        deletionLogger().info(u"Session refresh failed before deletion: %s", error.localizedDescription());
    } catch (const std::exception& error) {
        deletionLogger().info(u"Session refresh failed before deletion: %s", QString::fromUtf8(error.what()));
    }

    co_await endUserServices();
    std::optional<DeletionError> failure;
    try {
        co_await m_deletion.deleteOnBackend();
    } catch (const AccountDeletionError& error) {
        failure = mapDeletionError(error);
    } catch (const Error& error) {
        deletionLogger().error(u"deleteAccount unexpected error: %s", error.localizedDescription());
        failure = DeletionError::serverError;
    } catch (const std::exception& error) {
        deletionLogger().error(u"deleteAccount unexpected error: %s", QString::fromUtf8(error.what()));
        failure = DeletionError::serverError;
    }
    if (failure) {
        if (m_services.resume) m_services.resume();
        throw DeletionFailure(*failure);
    }

    try {
        co_await auth.signOut(SignOutScope::Local);
    } catch (const Error& error) {
        deletionLogger().info(u"Post-deletion sign-out returned an error (expected): %s", error.localizedDescription());
    } catch (const std::exception& error) {
        deletionLogger().info(u"Post-deletion sign-out returned an error (expected): %s", QString::fromUtf8(error.what()));
    }
    if (m_deletion.wipeKeychain) m_deletion.wipeKeychain(stored->user.id);
    clearUser();
}

QCoro::Task<> MacAuthState::endUserServices() {
    if (m_services.end) co_await m_services.end();
}

QCoro::Task<bool> MacAuthState::signOutEverywhere() {
    co_await endUserServices();
    bool signedOut = false;
    try {
        co_await m_client.auth().signOut(SignOutScope::Global);
        signedOut = true;
    } catch (const Error& error) {
        authLogger().error(u"Sign out error: %s", error.localizedDescription());
    } catch (const std::exception& error) {
        authLogger().error(u"Sign out error: %s", QString::fromUtf8(error.what()));
    }
    if (!signedOut) {
        if (m_services.resume) m_services.resume();
        co_return false;
    }
    clearUser();
    co_return true;
}

void MacAuthState::checkSession() {
    if (m_listening) return;
    m_listening = true;
    m_listener = startTask([this](CancellationToken token) { return checkSessionAndListen(token); });
}

void MacAuthState::signOut() {
    startTask([this](CancellationToken) -> QCoro::Task<> { co_await signOutEverywhere(); });
}

}  // namespace tamvelo
