#pragma once
// Who is signed in, as the shell sees it: the root view, the menu-bar extra and the signed-in
// window bind to this. Sign-in supplies the implementation; the shell only needs that
// `isLoading` starts true and turns false once the stored session has been checked, and that
// `isAuthenticated` and the user fields tell who is signed in. Fields notify only on change.
// GUI thread.
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace tamvelo {

struct SignedInUser {
    QString id;  // the backend user's identifier
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> provider;  // how the user signed in: "google", "apple", "email", ...
    bool operator==(const SignedInUser&) const = default;
};

class AuthState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
    Q_PROPERTY(QString userDisplayName READ userDisplayName NOTIFY userChanged)
    Q_PROPERTY(bool hasUserEmail READ hasUserEmail NOTIFY userChanged)
    Q_PROPERTY(QString userProviderName READ userProviderName NOTIFY userChanged)
    Q_PROPERTY(QUrl userAvatarURL READ userAvatarURLValue NOTIFY userAvatarURLChanged)

public:
    explicit AuthState(QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<SignedInUser>& user() const { return m_user; }
    QString userId() const { return m_user ? m_user->id : QString(); }
    QString userEmail() const { return m_user ? m_user->email.value_or(QString()) : QString(); }
    QString userDisplayName() const { return m_user ? m_user->displayName.value_or(QString()) : QString(); }
    bool hasUserEmail() const { return m_user && m_user->email.has_value(); }
    // The name of the way the user signed in ("Google"), as the account page shows it after
    // "Signed in with"; empty when the sign-in did not say.
    QString userProviderName() const;
    // The signed-in user's picture; none unless the sign-in knows one.
    virtual QUrl userAvatarURLValue() const { return {}; }

    // Looks at the stored session and publishes the outcome; `isLoading` turns false when the
    // check has an answer, whatever it is. Called once the window is on screen.
    Q_INVOKABLE virtual void checkSession() = 0;
    // Ends the signed-in session; the user turns absent.
    Q_INVOKABLE virtual void signOut() = 0;

signals:
    void isLoadingChanged();
    void isAuthenticatedChanged();
    void userChanged();
    void userAvatarURLChanged();
    // The signed-in user's identifier changed (empty when nobody is signed in).
    void userIdChanged(const QString& userId);

protected:
    void setLoading(bool loading);
    // Publishes a signed-in user, or nobody.
    void setUser(const std::optional<SignedInUser>& user);
    void clearUserState() { setUser(std::nullopt); }

private:
    bool m_isLoading = true;
    bool m_isAuthenticated = false;
    std::optional<SignedInUser> m_user;
};

}  // namespace tamvelo
