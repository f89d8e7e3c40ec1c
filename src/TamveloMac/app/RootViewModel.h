#pragma once
// What fills the main window: the launch screen while the stored session is being checked,
// then sign-in while nobody is signed in, the first-run onboarding until it is completed, and
// the main window otherwise. Also reacts to changes of the signed-in user: signing out, and
// switching straight to another user, clear the local cache and end session mode. GUI thread.
#include <QObject>
#include <QString>
#include <functional>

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

    // What a user change asks of the rest of the application.
    struct SignOutActions {
        std::function<void()> clearLocalCache;
        std::function<void()> endSessionMode;
        // Ends a running slideshow and closes the open deck: its windows show the previous
        // user's slides.
        std::function<void()> closePresentation;
    };

    RootViewModel(AuthState& auth, UserDefaults& defaults, SignOutActions actions, QObject* parent = nullptr);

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
    void handleUserChange(const QString& newUserId);

    AuthState& m_auth;
    UserDefaults& m_defaults;
    SignOutActions m_actions;
    Screen m_screen = Screen::Launch;
    QString m_userId;
    bool m_started = false;
};

}  // namespace tamvelo
