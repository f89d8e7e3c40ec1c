#pragma once
// The system's web sign-in window: opens an address, lets the user sign in there, and
// completes with the address the page finally sends to the callback scheme. The application
// shows a small browser window; tests fill the sign-in page themselves.
#include "Platform/CancellationToken.h"
#include "Platform/Error.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace tamvelo {

class WebAuthenticationError final : public Error {
public:
    enum class Code {
        CanceledLogin = 1,  // the user closed the window
        PresentationContextNotProvided = 2,
        PresentationContextInvalid = 3,
    };
    explicit WebAuthenticationError(Code code) : m_code(code) {}
    Code code() const { return m_code; }
    QString localizedDescription() const override;

private:
    Code m_code;
};

class WebAuthenticationSession {
public:
    virtual ~WebAuthenticationSession() = default;
    // Completes with the callback address (scheme `callbackScheme`, with its query). Throws
    // WebAuthenticationError, or CancellationError when `token` is cancelled.
    virtual QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CancellationToken token) = 0;
};

}  // namespace tamvelo
