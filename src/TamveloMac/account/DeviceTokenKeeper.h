#pragma once
// Keeps the device token across restarts of the program. The backend's sign-in page gives every
// client that signs in with a password a device token, a cookie on its /auth/v1 path, and a later
// sign-in that brings it answers only for its own wrong passwords, not for strangers'. The sign-in
// window's web profile is off the record, so that cookie would end with the process, and after a
// restart its owner would again be a stranger to the account. This copies that one cookie, only
// for the backend's own host, into the keychain when the page sets it, forgets it when the page
// replaces or removes it (or it expires), and puts it back into a new profile's cookie store.
// The token is a secret: it is stored only in the keychain and never logged. GUI thread.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkCookie;
class QWebEngineCookieStore;

namespace tamvelo {

class Keychain;

class DeviceTokenKeeper final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kCookieName = "tamvelo_device";

    // `backend`: an address on the backend (its sign-in page). `keychain` and `cookies` must
    // outlive the keeper.
    DeviceTokenKeeper(Keychain& keychain, QWebEngineCookieStore& cookies, const QUrl& backend);

    // Puts the token the keychain holds for the backend into the cookie store. Until the store
    // reports it held, isSettled() is false; without a token to put it is true at once.
    void restore();
    bool isSettled() const { return m_settled; }

signals:
    // The cookie store holds the token that restore() put, or a newer one.
    void settled();

private:
    bool isDeviceCookie(const QNetworkCookie& cookie) const;
    void added(const QNetworkCookie& cookie);
    void removed(const QNetworkCookie& cookie);
    void settle();

    Keychain& m_keychain;
    QWebEngineCookieStore& m_cookies;
    QUrl m_origin;
    // The token the keychain holds, as far as this keeper knows.
    QByteArray m_kept;
    bool m_settled = true;
};

}  // namespace tamvelo
