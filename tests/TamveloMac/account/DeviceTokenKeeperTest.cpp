// The device token's copy in the keychain follows the web profile's cookie store: only the
// backend's device cookie of its own host is kept, a newer one replaces it, and it is forgotten
// when the store removes it (the backend clears it, or it expires). Only a live token of the
// backend's host goes back into a new profile.
#include "Platform/MemoryKeychain.h"
#include "TamveloData/ApplicationKeychainNames.h"
#include "TamveloMac/account/DeviceTokenKeeper.h"
#include "support/RunUntil.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWebEngineCookieStore>
#include <QtWebEngineQuick/qquickwebengineprofile.h>
#include <gtest/gtest.h>
#include <memory>

namespace tamvelo {
namespace {

// A profile's cookie store works once a page of the profile is there.
constexpr auto kPageQml = R"QML(
import QtQuick
import QtQuick.Window
import QtWebEngine

Window {
    width: 200
    height: 200
    property WebEngineProfile webProfile
    WebEngineView {
        anchors.fill: parent
        profile: webProfile
    }
}
)QML";

const QUrl kBackend(QStringLiteral("http://127.0.0.1:54321/auth/v1/authorize?provider=google"));
const QString kKeychainService = QString::fromLatin1(ApplicationKeychainNames::kSessionService);
const QString kKeychainAccount = QString::fromLatin1(ApplicationKeychainNames::kDeviceTokenKey);

// A new off-the-record profile, with a page of it shown.
class ProfilePage {
public:
    ProfilePage() : m_component(&m_engine) {
        m_component.setData(kPageQml, QUrl(QStringLiteral("qrc:/DeviceTokenKeeperTestPage.qml")));
        m_page.reset(m_component.createWithInitialProperties({{QStringLiteral("webProfile"), QVariant::fromValue(&m_profile)}}));
        if (auto* window = qobject_cast<QQuickWindow*>(m_page.get())) window->show();
    }
    bool isShown() const { return m_page != nullptr; }
    QWebEngineCookieStore& cookies() { return *m_profile.cookieStore(); }

private:
    QQuickWebEngineProfile m_profile;
    QQmlEngine m_engine;
    QQmlComponent m_component;
    std::unique_ptr<QObject> m_page;
};

QNetworkCookie deviceCookie(const QByteArray& name, const QByteArray& value) {
    QNetworkCookie cookie(name, value);
    cookie.setPath(QStringLiteral("/auth/v1"));
    cookie.setHttpOnly(true);
    cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(90));
    return cookie;
}

std::optional<QByteArray> keptValue(MemoryKeychain& keychain) {
    const std::optional<QByteArray> item = keychain.read(kKeychainService, kKeychainAccount);
    if (!item) return std::nullopt;
    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(*item);
    return cookies.size() == 1 ? std::optional(cookies.front().value()) : std::nullopt;
}

TEST(DeviceTokenKeeperTest, KeepsOnlyTheBackendsDeviceCookieAndFollowsItsChanges) {
    ProfilePage page;
    ASSERT_TRUE(page.isShown());
    QWebEngineCookieStore& cookies = page.cookies();
    MemoryKeychain keychain;
    DeviceTokenKeeper keeper(keychain, cookies, kBackend);
    keeper.restore();
    ASSERT_TRUE(keeper.isSettled());  // nothing was kept to restore
    QSignalSpy added(&cookies, &QWebEngineCookieStore::cookieAdded);
    QSignalSpy removed(&cookies, &QWebEngineCookieStore::cookieRemoved);

    // Other cookies of the backend and the device cookie of another host stay in the profile.
    cookies.setCookie(deviceCookie("tamvelo_signin", "form"), QUrl(QStringLiteral("http://127.0.0.1:54321/")));
    cookies.setCookie(deviceCookie("tamvelo_device", "elsewhere"), QUrl(QStringLiteral("http://127.0.0.2:54321/")));
    ASSERT_TRUE(test::runUntil([&] { return added.count() == 2; }));
    EXPECT_EQ(keychain.itemCount(), 0);

    cookies.setCookie(deviceCookie("tamvelo_device", "first"), QUrl(QStringLiteral("http://127.0.0.1:54321/")));
    ASSERT_TRUE(test::runUntil([&] { return added.count() == 3; }));
    EXPECT_EQ(keptValue(keychain), QByteArray("first"));

    // A newer token replaces it: the store removes the old one first, then adds the new one.
    cookies.setCookie(deviceCookie("tamvelo_device", "second"), QUrl(QStringLiteral("http://127.0.0.1:54321/")));
    ASSERT_TRUE(test::runUntil([&] { return added.count() == 4; }));
    EXPECT_EQ(keptValue(keychain), QByteArray("second"));

    // The backend clears it as servers do, with a cookie that has expired.
    QNetworkCookie cleared = deviceCookie("tamvelo_device", "");
    cleared.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
    cookies.setCookie(cleared, QUrl(QStringLiteral("http://127.0.0.1:54321/")));
    ASSERT_TRUE(test::runUntil([&] { return removed.count() == 2; }));
    EXPECT_EQ(keychain.itemCount(), 0);
}

TEST(DeviceTokenKeeperTest, OnlyALiveTokenOfTheBackendsHostGoesBack) {
    struct Case {
        const char* name;
        QString domain;
        int daysLeft;
        bool restored;
        bool stillKept;
    };
    const Case cases[] = {
        {"live, of the backend's host", QStringLiteral("127.0.0.1"), 30, true, true},
        {"expired", QStringLiteral("127.0.0.1"), -1, false, false},
        {"of another backend the program used", QStringLiteral("127.0.0.2"), 30, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryKeychain keychain;
        QNetworkCookie stored = deviceCookie("tamvelo_device", "kept");
        stored.setDomain(c.domain);
        stored.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(c.daysLeft));
        keychain.write(kKeychainService, kKeychainAccount, stored.toRawForm(QNetworkCookie::Full));
        ProfilePage page;
        ASSERT_TRUE(page.isShown());
        QSignalSpy added(&page.cookies(), &QWebEngineCookieStore::cookieAdded);
        DeviceTokenKeeper keeper(keychain, page.cookies(), kBackend);
        keeper.restore();
        EXPECT_EQ(keeper.isSettled(), !c.restored);
        if (c.restored) {
            ASSERT_TRUE(test::runUntil([&] { return keeper.isSettled(); }));
            ASSERT_EQ(added.count(), 1);
            const auto cookie = added.front().front().value<QNetworkCookie>();
            EXPECT_EQ(cookie.value(), QByteArray("kept"));
            EXPECT_TRUE(cookie.isHttpOnly());
        }
        EXPECT_EQ(keychain.itemCount(), c.stillKept ? 1 : 0);
    }
}

}  // namespace
}  // namespace tamvelo
