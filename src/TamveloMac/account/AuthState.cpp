#include "TamveloMac/account/AuthState.h"

namespace tamvelo {

AuthState::AuthState(QObject* parent) : QObject(parent) {}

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
