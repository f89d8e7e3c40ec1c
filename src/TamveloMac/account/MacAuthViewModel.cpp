#include "TamveloMac/account/MacAuthViewModel.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/WebAuthenticationSession.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/EngagementAnalytics.h"
#include "TamveloCore/L10n.h"


namespace tamvelo {

namespace {

constexpr auto kProvider = EngagementSignInProvider::google;
constexpr auto kPlatform = EngagementPlatform::macos;

}  // namespace

MacAuthViewModel::MacAuthViewModel(BackendClient& client, CallbackURLSource callbackURL, QObject* parent)
    : QObject(parent), m_client(client), m_callbackURL(std::move(callbackURL)) {}

MacAuthViewModel::~MacAuthViewModel() { m_attempt.cancel(); }

QUrl MacAuthViewModel::termsURL() { return QUrl(QStringLiteral("https://tamvelo.app/terms")); }
QUrl MacAuthViewModel::privacyURL() { return QUrl(QStringLiteral("https://tamvelo.app/privacy")); }

void MacAuthViewModel::signIn() {
    if (m_isLoading) return;
    const std::optional<QUrl> callback = m_callbackURL ? m_callbackURL() : std::nullopt;
    if (!callback) {
        setErrorMessage(L10n::localized(QStringLiteral("auth.error.cannotStart")));
        EngagementAnalytics::signInFailed(kProvider, kPlatform);
        emit attemptFinished();
        return;
    }
    setLoading(true);
    setErrorMessage(std::nullopt);
    EngagementAnalytics::signInStarted(kProvider, kPlatform);

    m_attempt = startTask([this, client = &m_client,
                           redirect = *callback](CancellationToken token) -> QCoro::Task<> {
        enum class Result { succeeded, cancelled, failed } result = Result::failed;
        try {
            // Named arguments only: g++ 12 may destroy temporaries around co_await twice.
            const QString provider = QStringLiteral("google");
            const std::optional<QUrl> redirectTo = redirect;
            co_await m_lifetime.guard(client->auth().signInWithOAuth(provider, redirectTo, token));
            result = Result::succeeded;
        } catch (const CancellationError&) {
            throw;  // the screen has gone
        } catch (const WebAuthenticationError& error) {
            result = error.code() == WebAuthenticationError::Code::CanceledLogin ? Result::cancelled : Result::failed;
        } catch (...) {
            result = Result::failed;
        }
        MacAuthViewModel* const model = this;
        switch (result) {
        case Result::succeeded: EngagementAnalytics::signInSucceeded(kProvider, kPlatform); break;
        case Result::cancelled: EngagementAnalytics::signInCancelled(kProvider, kPlatform); break;
        case Result::failed:
            model->setErrorMessage(L10n::localized(QStringLiteral("auth.error.tryAgain")));
            EngagementAnalytics::signInFailed(kProvider, kPlatform);
            break;
        }
        model->setLoading(false);
        emit model->attemptFinished();
    });
}

void MacAuthViewModel::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void MacAuthViewModel::setErrorMessage(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

}  // namespace tamvelo
