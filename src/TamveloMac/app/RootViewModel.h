#pragma once
// What fills the main window: the launch screen while the stored session is being checked,
// then sign-in while nobody is signed in, the first-run onboarding until it is completed, and
// the main window otherwise. What a change of the signed-in user does to the rest of the
// application is the user's session's (UserSession). GUI thread.
#include <QObject>
#include <QString>

namespace tamvelo {

class AuthState;
class UserDefaults;

class RootViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QString screenName READ screenName NOTIFY screenChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE setHasCompletedOnboarding
                   NOTIFY hasCompletedOnboardingChanged)

public:
    static constexpr auto kHasCompletedOnboardingKey = "hasCompletedOnboarding";
    enum class Screen { Launch, SignIn, Onboarding, Main };
    Q_ENUM(Screen)

    RootViewModel(AuthState& auth, UserDefaults& defaults, QObject* parent = nullptr);

    static Screen screenFor(bool isLoading, bool isAuthenticated, bool hasCompletedOnboarding);
    Screen screen() const { return m_screen; }
    // "launch", "signIn", "onboarding" or "main".
    QString screenName() const;
    bool hasCompletedOnboarding() const;
    void setHasCompletedOnboarding(bool completed);

    // The window is on screen: start the session check (once per root view).
    Q_INVOKABLE void start();

signals:
    void screenChanged();
    void hasCompletedOnboardingChanged();

private:
    void refresh();

    AuthState& m_auth;
    UserDefaults& m_defaults;
    Screen m_screen = Screen::Launch;
    bool m_started = false;
};

}  // namespace tamvelo
