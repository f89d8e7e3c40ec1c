#include "TamveloMac/account/AuthState.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

AuthState::AuthState(QObject* parent) : QObject(parent) {}

QString AuthState::userProviderName() const {
    const QString provider = m_user ? m_user->provider.value_or(QString()) : QString();
    // Services go by their own names in every language; only the e-mail sign-in has a word.
    if (provider == QLatin1String("google")) return QStringLiteral("Google");
    if (provider == QLatin1String("apple")) return QStringLiteral("Apple");
    if (provider == QLatin1String("email")) return L10n::localized(QStringLiteral("settings.profile.email"));
    return provider;
}

void AuthState::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void AuthState::setUser(const std::optional<SignedInUser>& user) {
    const QString oldId = userId();
    const bool authenticated = user.has_value();
    if (m_user != user) {
        m_user = user;
        emit userChanged();
    }
    if (m_isAuthenticated != authenticated) {
        m_isAuthenticated = authenticated;
        emit isAuthenticatedChanged();
    }
    if (userId() != oldId) emit userIdChanged(userId());
}

}  // namespace tamvelo
