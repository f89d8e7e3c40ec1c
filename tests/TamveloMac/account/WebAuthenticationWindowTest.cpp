// The web sign-in window with a real browser view against the backend stand-in: the sign-in
// page is filled inside the page, and the backend's redirect to the app's callback must come
// back to the window and give a session.
#include "BackendClient/BackendClient.h"
#include "SignInTestSupport.h"
#include "TamveloMac/account/WebAuthenticationWindow.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "support/RunUntil.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

QObject* openView() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* view = window->findChild<QObject*>(QStringLiteral("view"))) return view;
    return nullptr;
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
    WebAuthenticationWindow window;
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
    const char* loading = SIGNAL(loadingChanged(QWebEngineLoadingInfo));
    ASSERT_TRUE(test::waitUntil(view, loading, [&] {
        return !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100;
    }));
    QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, QStringLiteral(
        "document.getElementById('email').value = 'web-window@example.com';"
        "document.getElementById('name').value = 'Web Window';"
        "document.getElementById('password').value = 'web window password';"
        "document.getElementById('continue').click();")));
    ASSERT_TRUE(test::waitUntil(view, loading, [&] { return finished; }));

    ASSERT_TRUE(callback.has_value());
    EXPECT_TRUE(WebAuthenticationWindow::isExpectedCallback(*callback, redirect, redirect.scheme()));
    const AuthSession session = test::awaitTask(client->auth().sessionFromCallback(*callback));
    EXPECT_EQ(session.user.email, QStringLiteral("web-window@example.com"));
    QCoro::waitFor(std::move(flow));
}

}  // namespace
}  // namespace tamvelo
