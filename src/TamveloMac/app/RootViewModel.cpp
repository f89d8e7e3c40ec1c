#include "TamveloMac/app/RootViewModel.h"

#include "Platform/UserDefaults.h"
#include "TamveloMac/account/AuthState.h"

namespace tamvelo {

RootViewModel::RootViewModel(AuthState& auth, UserDefaults& defaults, SignOutActions actions, QObject* parent)
    : QObject(parent), m_auth(auth), m_defaults(defaults), m_actions(std::move(actions)), m_userId(auth.userId()) {
    connect(&m_auth, &AuthState::isLoadingChanged, this, &RootViewModel::refresh);
    connect(&m_auth, &AuthState::isAuthenticatedChanged, this, &RootViewModel::refresh);
    connect(&m_auth, &AuthState::userIdChanged, this, &RootViewModel::handleUserChange);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key != QLatin1String(kHasCompletedOnboardingKey)) return;
        emit hasCompletedOnboardingChanged();
        refresh();
    });
    m_screen = screenFor(m_auth.isLoading(), m_auth.isAuthenticated(), hasCompletedOnboarding());
}

RootViewModel::Screen RootViewModel::screenFor(bool isLoading, bool isAuthenticated, bool hasCompletedOnboarding) {
    if (isLoading) return Screen::Launch;
    if (!isAuthenticated) return Screen::SignIn;
    if (!hasCompletedOnboarding) return Screen::Onboarding;
    return Screen::Main;
}

QString RootViewModel::screenName() const {
    switch (m_screen) {
    case Screen::Launch: return QStringLiteral("launch");
    case Screen::SignIn: return QStringLiteral("signIn");
    case Screen::Onboarding: return QStringLiteral("onboarding");
    case Screen::Main: return QStringLiteral("main");
    }
    return {};
}

bool RootViewModel::hasCompletedOnboarding() const {
    return m_defaults.boolValue(QString::fromLatin1(kHasCompletedOnboardingKey), false);
}

void RootViewModel::setHasCompletedOnboarding(bool completed) {
    if (completed == hasCompletedOnboarding() && m_defaults.contains(QString::fromLatin1(kHasCompletedOnboardingKey)))
        return;
    m_defaults.set(QString::fromLatin1(kHasCompletedOnboardingKey), completed);
}

void RootViewModel::start() {
    if (m_started) return;
    m_started = true;
    m_auth.checkSession();
}

void RootViewModel::refresh() {
    const Screen screen = screenFor(m_auth.isLoading(), m_auth.isAuthenticated(), hasCompletedOnboarding());
    if (screen == m_screen) return;
    m_screen = screen;
    emit screenChanged();
}

void RootViewModel::handleUserChange(const QString& newUserId) {
    const QString previous = m_userId;
    m_userId = newUserId;
    // A sign-in after nobody was signed in keeps everything. Signing out, and a switch to
    // another user without a sign-out in between, must not leave the previous user's cache
    // or live session behind.
    if (previous.isEmpty() || previous == newUserId) return;
    if (m_actions.clearLocalCache) m_actions.clearLocalCache();
    if (m_actions.endSessionMode) m_actions.endSessionMode();
    if (m_actions.closePresentation) m_actions.closePresentation();
}

}  // namespace tamvelo
