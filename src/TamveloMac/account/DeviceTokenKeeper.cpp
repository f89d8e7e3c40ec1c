#include "TamveloMac/account/DeviceTokenKeeper.h"

#include "Platform/Keychain.h"
#include "Platform/Log.h"
#include "TamveloData/ApplicationKeychainNames.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>

namespace tamvelo {

namespace {

const Logger& deviceTokenLogger() {
    static const Logger shared(QStringLiteral("com.tamvelo.macos"), QStringLiteral("DeviceToken"));
    return shared;
}

QString service() { return QString::fromLatin1(ApplicationKeychainNames::kSessionService); }
QString account() { return QString::fromLatin1(ApplicationKeychainNames::kDeviceTokenKey); }

}  // namespace

DeviceTokenKeeper::DeviceTokenKeeper(Keychain& keychain, QWebEngineCookieStore& cookies, const QUrl& backend)
    : m_keychain(keychain), m_cookies(cookies), m_origin(backend.adjusted(QUrl::RemovePath | QUrl::RemoveQuery |
                                                                            QUrl::RemoveFragment | QUrl::RemoveUserInfo)) {
    connect(&m_cookies, &QWebEngineCookieStore::cookieAdded, this, &DeviceTokenKeeper::added);
    connect(&m_cookies, &QWebEngineCookieStore::cookieRemoved, this, &DeviceTokenKeeper::removed);
}

bool DeviceTokenKeeper::isDeviceCookie(const QNetworkCookie& cookie) const {
    // A cookie of the backend's host alone (no leading dot: not one of a whole domain).
    return cookie.name() == kCookieName && !m_origin.host().isEmpty() &&
           cookie.domain().compare(m_origin.host(), Qt::CaseInsensitive) == 0;
}

void DeviceTokenKeeper::restore() {
    std::optional<QByteArray> stored;
    try {
        stored = m_keychain.read(service(), account());
    } catch (const KeychainError& error) {
        deviceTokenLogger().error(u"Reading the device token failed status=%d", error.status());
        return;
    }
    if (!stored) return;
    const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(*stored);
    // One backend's token, or another's (the program pointed elsewhere before), which stays.
    if (parsed.size() != 1 || !isDeviceCookie(parsed.front()) || parsed.front().value().isEmpty()) return;
    QNetworkCookie cookie = parsed.front();
    if (!cookie.isSessionCookie() && cookie.expirationDate() <= QDateTime::currentDateTimeUtc()) {
        try {
            m_keychain.remove(service(), account());
        } catch (const KeychainError& error) {
            deviceTokenLogger().error(u"Removing an expired device token failed status=%d", error.status());
        }
        return;
    }
    m_kept = cookie.value();
    // As the backend gave it: for its host alone, never to scripts, never with another site's requests.
    cookie.setDomain(QString());
    cookie.setHttpOnly(true);
    cookie.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
    m_settled = false;
    m_cookies.setCookie(cookie, m_origin);
}

void DeviceTokenKeeper::added(const QNetworkCookie& cookie) {
    if (!isDeviceCookie(cookie)) return;
    if (cookie.value() != m_kept) {
        try {
            m_keychain.write(service(), account(), cookie.toRawForm(QNetworkCookie::Full));
            m_kept = cookie.value();
        } catch (const KeychainError& error) {
            deviceTokenLogger().error(u"Keeping the device token failed status=%d", error.status());
        }
    }
    settle();
}

void DeviceTokenKeeper::removed(const QNetworkCookie& cookie) {
    // A replaced token is removed before its successor is added; the successor is kept then.
    if (!isDeviceCookie(cookie) || m_kept.isEmpty() || cookie.value() != m_kept) return;
    m_kept.clear();
    try {
        m_keychain.remove(service(), account());
    } catch (const KeychainError& error) {
        deviceTokenLogger().error(u"Forgetting the device token failed status=%d", error.status());
    }
}

void DeviceTokenKeeper::settle() {
    if (m_settled) return;
    m_settled = true;
    emit settled();
}

}  // namespace tamvelo
