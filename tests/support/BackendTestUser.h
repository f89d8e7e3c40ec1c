#pragma once
// Clients of the running stand-in and signed-in users made through the client's real PKCE
// sign-in: the authorize page is fetched, its form filled with an e-mail, a password and a name
// the way a user would, and the code from the callback exchanged by the client. For any test program
// that links tamvelo_backend_test_support (and requires the backend_cluster fixture).
#include "BackendClient/BackendClient.h"
#include "BackendClient/WebAuthenticationSession.h"

#include <QString>
#include <QUuid>
#include <memory>

namespace tamvelo::test {

// The address the stand-in accepts as the sign-in callback in tests.
inline constexpr auto kTestRedirect = "tamvelo://auth-callback";
// The password test accounts are created with at their first sign-in.
inline constexpr auto kTestPassword = "correct horse battery staple";

// Stands in for the web sign-in window: fills the stand-in's sign-in page with `email`,
// `password` and `name`. With cancelling set it fails as a user closing the window does.
class StandInWebAuthentication final : public WebAuthenticationSession {
public:
    StandInWebAuthentication(QString email, QString name, QString password = QString::fromLatin1(kTestPassword))
        : m_email(std::move(email)), m_name(std::move(name)), m_password(std::move(password)) {}
    void setCancelling(bool cancelling) { m_cancelling = cancelling; }
    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CancellationToken token) override;

private:
    QString m_email;
    QString m_name;
    QString m_password;
    bool m_cancelling = false;
};

// An e-mail address no other test of this process has used ("<prefix>-<n>-<random>@example.com").
QString uniqueEmail(const QString& prefix = QStringLiteral("user"));

// A client of the shared stand-in (started on first use), from a loopback address of its own
// (BackendStandIn::urlFromOwnAddress). Without a session storage in `options` it keeps its
// session in memory; the redirect defaults to kTestRedirect.
std::unique_ptr<BackendClient> makeStandInClient(BackendClientOptions options = {});

// Runs the whole sign-in through `client` and waits for it: authorize address with a PKCE
// challenge, the filled sign-in page, the code exchange. The client stores the session and
// reports "SIGNED_IN". Throws what the client throws.
AuthSession signInThroughClient(BackendClient& client, const QString& email, const QString& name,
                                const QString& password = QString::fromLatin1(kTestPassword));

struct TestUser {
    std::unique_ptr<BackendClient> client;
    AuthSession session;
    QString email;
    QUuid id() const { return session.user.id; }
};

// A new user of the stand-in, signed in through its own client.
TestUser makeSignedInUser(const QString& name = QStringLiteral("Test User"), BackendClientOptions options = {});

}  // namespace tamvelo::test
