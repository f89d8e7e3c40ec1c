#pragma once
// The web sign-in window: a small browser window that opens the backend's authorize address
// and completes when the page is sent to the callback address the flow asked for. The
// callback never leaves the window: its scheme is registered with WebEngine at start-up and
// answered by a handler on the view's profile. Closing the window is the user's cancel.
// The window's web profile is its own and off the record: nothing the pages store reaches the
// disk, except the backend's device token, which the keychain keeps (DeviceTokenKeeper).
// Needs registerCallbackScheme() and QtWebEngineQuick::initialize() before the application
// object. GUI thread.
#include "BackendClient/WebAuthenticationSession.h"

#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWebEngineProfile;

namespace tamvelo {

class CallbackSchemeHandler;
class DeviceTokenKeeper;
class Keychain;

class WebAuthenticationWindow final : public WebAuthenticationSession {
public:
    // `keychain` keeps the device token between runs; it must outlive the window.
    explicit WebAuthenticationWindow(Keychain& keychain);
    ~WebAuthenticationWindow() override;

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CancellationToken token) override;

    // Makes the scheme of `redirect` one WebEngine hands to this window instead of refusing
    // it. Web schemes are left alone. Call before QtWebEngineQuick::initialize().
    static void registerCallbackScheme(const std::optional<QUrl>& redirect);

    // Whether `candidate` is an address of the callback scheme (compared without case).
    static bool isCallback(const QUrl& candidate, const QString& callbackScheme);

    // Whether `candidate` is the redirect the flow started with, carrying any query: same
    // scheme and host (without case) and the same path. Without a redirect, any address of
    // the callback scheme is.
    static bool isExpectedCallback(const QUrl& candidate, const QUrl& redirect, const QString& callbackScheme);

    // The redirect address an authorize address asks the backend for, if any.
    static QUrl redirectOf(const QUrl& authorizeUrl);

private:
    Keychain& m_keychain;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<CallbackSchemeHandler> m_handler;
    // Made at the first sign-in, and kept for the next ones of this run.
    std::unique_ptr<QQuickWebEngineProfile> m_profile;
    std::unique_ptr<DeviceTokenKeeper> m_deviceToken;
    // Holds the windows until they are deleted: their pages go before the profile they use.
    std::unique_ptr<QObject> m_windows;
};

}  // namespace tamvelo
