// The web sign-in window with a real browser view against the backend stand-in: the sign-in
// page is filled inside the page, and the backend's redirect to the app's callback must come
// back to the window and give a session. The device token the page gives outlives the window's
// profile (a restart of the program), so that strangers' wrong passwords never lock its owner out.
#include "BackendClient/BackendClient.h"
#include "Platform/MemoryKeychain.h"
#include "SignInTestSupport.h"
#include "TamveloMac/account/WebAuthenticationWindow.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "support/RunUntil.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QScreen>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace tamvelo {
namespace {

QObject* openView() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* view = window->findChild<QObject*>(QStringLiteral("view")); view && window->isVisible()) return view;
    return nullptr;
}

const char* const kLoadingChanged = SIGNAL(loadingChanged(QWebEngineLoadingInfo));

bool pageLoaded(QObject* view) {
    return !view->property("url").toUrl().isEmpty() && !view->property("loading").toBool() &&
           view->property("loadProgress").toInt() == 100;
}

void sendForm(QObject* view, const QString& email, const QString& name, const QString& password) {
    // The values travel as JSON so that they stay strings inside the script.
    const QJsonArray values{email, name, password};
    QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, QStringLiteral(
        "(function(v){document.getElementById('email').value=v[0];"
        "document.getElementById('name').value=v[1];"
        "document.getElementById('password').value=v[2];"
        "document.getElementById('continue').click();})(%1);")
        .arg(QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)))));
}

// A sign-in through `window` as a person makes it: the page's form filled and sent once the
// page is there, after `beforeSending`. The callback address, when the flow ended with one.
std::optional<QUrl> signInThrough(WebAuthenticationWindow& window, const QUrl& address, const QString& scheme,
                                  const QString& email, const std::function<void()>& beforeSending = {}) {
    std::optional<QUrl> callback;
    bool finished = false;
    auto flow = [](WebAuthenticationWindow& window, QUrl address, QString scheme, std::optional<QUrl>& callback,
                   bool& finished) -> QCoro::Task<> {
        try {
            callback = co_await window.authenticate(address, scheme, CancellationToken());
        } catch (const std::exception&) {
        }
        finished = true;
    }(window, address, scheme, callback, finished);
    QObject* view = openView();
    EXPECT_NE(view, nullptr);
    if (!view) return std::nullopt;
    EXPECT_TRUE(test::waitUntil(view, kLoadingChanged, [&] { return pageLoaded(view); }));
    if (beforeSending) beforeSending();
    sendForm(view, email, QStringLiteral("Device Owner"), QStringLiteral("device owner password"));
    EXPECT_TRUE(test::waitUntil(view, kLoadingChanged, [&] { return finished; })) << "the page refused the sign-in";
    if (!finished) {
        if (auto* shown = qobject_cast<QWindow*>(view->parent())) shown->close();
        test::runUntil([&] { return finished; });
    }
    QCoro::waitFor(std::move(flow));
    return callback;
}

// A password grant for `email` with a wrong password, sent from the loopback address `source`:
// the status of its answer.
// The answer's status, and the answer in `answer` for a failure's message.
int wrongPasswordFrom(const QByteArray& source, const QString& email, QByteArray& answer) {
    const test::BackendStandIn& standIn = test::BackendStandIn::shared();
    const QUrl target(standIn.url());
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(QString::fromLatin1(source)))) return -1;
    socket.connectToHost(target.host(), quint16(target.port()));
    if (!socket.waitForConnected(10'000)) return -1;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                                      {QStringLiteral("password"), QStringLiteral("a stranger's guess")}})
                                .toJson(QJsonDocument::Compact);
    socket.write("POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: " + target.authority().toLatin1() +
                 "\r\napikey: " + standIn.anonKey() + "\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    answer.clear();
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20'000)) answer += socket.readAll();
    answer += socket.readAll();
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

TEST(WebAuthenticationWindowFlowTest, TheBackendsRedirectToTheCallbackSignsIn) {
    const QUrl redirect(QStringLiteral("com.googleusercontent.apps.tamvelo-test://google/callback"));
    WebAuthenticationWindow::registerCallbackScheme(redirect);

    // A web engine names the page that sends the form (Origin), which the stand-in checks is its
    // own: this client reaches it at its own address, not through a relay of a test user's.
    const test::BackendStandIn& standIn = test::BackendStandIn::shared();
    auto client = std::make_unique<BackendClient>(QUrl(standIn.url()), standIn.anonKey());
    const QUrl address = client->auth().oauthSignInURL(QStringLiteral("google"), redirect);
    // The program's main window, away from the screen's corner, with room around it.
    QQuickWindow mainWindow;
    mainWindow.setGeometry(100, 100, 700, 600);
    mainWindow.show();
    mainWindow.requestActivate();
    ASSERT_TRUE(test::runUntil([&] { return mainWindow.isExposed() && mainWindow.isActive(); }, 5000));
    MemoryKeychain keychain;
    WebAuthenticationWindow window(keychain);
    std::optional<QUrl> callback;
    bool finished = false;
    auto flow = [](WebAuthenticationWindow& window, QUrl address, QString scheme, std::optional<QUrl>& callback,
                   bool& finished) -> QCoro::Task<> {
        try {
            callback = co_await window.authenticate(address, scheme, CancellationToken());
        } catch (const std::exception&) {
        }
        finished = true;
    }(window, address, redirect.scheme(), callback, finished);

    QObject* view = openView();
    ASSERT_NE(view, nullptr);
    // It opens over the main window, not at the screen's edge.
    QQuickWindow* signIn = nullptr;
    for (QWindow* shown : QGuiApplication::topLevelWindows())
        if (shown != &mainWindow && shown->findChild<QObject*>(QStringLiteral("view"))) signIn = qobject_cast<QQuickWindow*>(shown);
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->transientParent(), &mainWindow);
    EXPECT_LE((signIn->geometry().center() - mainWindow.geometry().center()).manhattanLength(), 2)
        << signIn->geometry().x() << ',' << signIn->geometry().y() << ' ' << signIn->width() << 'x' << signIn->height()
        << " over " << mainWindow.geometry().x() << ',' << mainWindow.geometry().y() << " on "
        << mainWindow.screen()->availableGeometry().width() << 'x' << mainWindow.screen()->availableGeometry().height();
    ASSERT_TRUE(test::waitUntil(view, kLoadingChanged, [&] { return pageLoaded(view); }));
    sendForm(view, QStringLiteral("web-window@example.com"), QStringLiteral("Web Window"),
             QStringLiteral("web window password"));
    ASSERT_TRUE(test::waitUntil(view, kLoadingChanged, [&] { return finished; }));

    ASSERT_TRUE(callback.has_value());
    EXPECT_TRUE(WebAuthenticationWindow::isExpectedCallback(*callback, redirect, redirect.scheme()));
    const AuthSession session = test::awaitTask(client->auth().sessionFromCallback(*callback));
    EXPECT_EQ(session.user.email, QStringLiteral("web-window@example.com"));
    QCoro::waitFor(std::move(flow));
}

// The owner signs in, ends the program, and strangers spend the account's bound on wrong
// passwords from address after address: a client without proof is refused now, but the owner's
// next program brings the device token back from the keychain and is let in.
TEST(WebAuthenticationWindowFlowTest, TheDeviceTokenOutlivesTheProgramAndLetsItsOwnerIn) {
    const QUrl redirect(QStringLiteral("com.googleusercontent.apps.tamvelo-test://google/callback"));
    WebAuthenticationWindow::registerCallbackScheme(redirect);
    const test::BackendStandIn& standIn = test::BackendStandIn::shared();
    auto client = std::make_unique<BackendClient>(QUrl(standIn.url()), standIn.anonKey());
    const QString email = test::uniqueEmail(QStringLiteral("device"));
    MemoryKeychain keychain;
    {
        WebAuthenticationWindow firstRun(keychain);
        const std::optional<QUrl> callback =
            signInThrough(firstRun, client->auth().oauthSignInURL(QStringLiteral("google"), redirect), redirect.scheme(), email);
        ASSERT_TRUE(callback.has_value());
        EXPECT_EQ(test::awaitTask(client->auth().sessionFromCallback(*callback)).user.email, email);
        // The web engine reports the page's cookie when it comes to it, which may be after the
        // window took the callback: the program's sign-in window lives on and hears it then;
        // this one must not end before.
        ASSERT_TRUE(test::runUntil([&] { return keychain.itemCount() == 1; }, 10000)) << keychain.itemCount();
    }

    WebAuthenticationWindow nextRun(keychain);
    // The strangers guess while the page is open, just before the owner sends it, five times
    // from each address (what one address may before its own back-off holds it).
    std::optional<int> refusedAfter;
    const auto strangersGuess = [&] {
        for (int n = 10; n < 70 && !refusedAfter; ++n)
            for (int guess = 0; guess < 5; ++guess) {
                QByteArray answer;
                const int status = wrongPasswordFrom("127.0.0." + QByteArray::number(n), email, answer);
                if (status == 429) {
                    refusedAfter = (n - 10) * 5 + guess;
                    break;
                }
                ASSERT_EQ(status, 400) << "from 127.0.0." << n << ": " << answer.toStdString();
            }
    };
    const std::optional<QUrl> callback =
        signInThrough(nextRun, client->auth().oauthSignInURL(QStringLiteral("google"), redirect), redirect.scheme(), email,
                      strangersGuess);
    ASSERT_TRUE(refusedAfter.has_value()) << "the strangers were never refused";
    EXPECT_GE(*refusedAfter, 100) << "refused by another bound than the account's";
    ASSERT_TRUE(callback.has_value());
    EXPECT_EQ(test::awaitTask(client->auth().sessionFromCallback(*callback)).user.email, email);
}

}  // namespace
}  // namespace tamvelo
