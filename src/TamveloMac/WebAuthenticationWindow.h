#pragma once
// The web sign-in window: a small browser window that opens the backend's authorize address
// and completes when the page navigates to the callback address, which never leaves the
// window (so no scheme registration is needed). Closing the window is the user's cancel.
// Needs QtWebEngineQuick::initialize() before the application object. GUI thread.
#include "BackendClient/WebAuthenticationSession.h"

#include <memory>

class QQmlEngine;

namespace tamvelo {

class WebAuthenticationWindow final : public WebAuthenticationSession {
public:
    WebAuthenticationWindow();
    ~WebAuthenticationWindow() override;

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CancellationToken token) override;

    // Whether `candidate` is an address of the callback scheme (compared without case).
    static bool isCallback(const QUrl& candidate, const QString& callbackScheme);

private:
    std::unique_ptr<QQmlEngine> m_engine;
};

}  // namespace tamvelo
