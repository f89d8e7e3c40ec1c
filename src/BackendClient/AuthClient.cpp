#include "BackendClient/AuthClient.h"

#include "BackendClient/AuthSessionStorage.h"
#include "BackendClient/BackendTransport.h"
#include "BackendClient/WebAuthenticationSession.h"
#include "Platform/Clock.h"
#include "Platform/Crypto.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/TaskHandle.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <coroutine>
#include <vector>

namespace tamvelo {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// After a refresh that failed for lack of an answer, the timer tries again this much later.
constexpr std::chrono::seconds kRetryAfterTransportFailure{30};

const Logger& authLogger() {
    static const Logger logger(QStringLiteral("com.tamvelo"), QStringLiteral("BackendAuth"));
    return logger;
}

QByteArray jsonBody(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QJsonObject objectFrom(const BackendResponse& response) {
    const QJsonDocument document = QJsonDocument::fromJson(response.data);
    if (!document.isObject()) throw BackendError::decoding(QStringLiteral("Expected a JSON object from the auth service"));
    return document.object();
}

// One refresh in flight, awaited by every caller that needs it.
struct RefreshFlight {
    QByteArray refreshToken;
    bool done = false;
    std::optional<AuthSession> result;
    std::exception_ptr error;
    std::vector<std::shared_ptr<std::coroutine_handle<>>> waiters;

    void complete() {
        done = true;
        for (auto& waiter : waiters)
            if (*waiter) detail::resumeLater(std::exchange(*waiter, {}));
        waiters.clear();
    }
};

class FlightAwaiter {
public:
    FlightAwaiter(std::shared_ptr<RefreshFlight> flight, CancellationToken token)
        : m_flight(std::move(flight)), m_token(std::move(token)) {}
    bool await_ready() const { return m_flight->done || m_token.isCancelled(); }
    void await_suspend(std::coroutine_handle<> coroutine) {
        auto handle = std::make_shared<std::coroutine_handle<>>(coroutine);
        m_flight->waiters.push_back(handle);
        m_callback = m_token.onCancel([handle] {
            if (*handle) detail::resumeLater(std::exchange(*handle, {}));
        });
    }
    AuthSession await_resume() {
        if (m_callback != 0) m_token.removeCallback(m_callback);
        if (m_token.isCancelled()) throw CancellationError();
        if (m_flight->error) std::rethrow_exception(m_flight->error);
        return *m_flight->result;
    }

private:
    std::shared_ptr<RefreshFlight> m_flight;
    CancellationToken m_token;
    CancellationToken::CallbackId m_callback = 0;
};

// The sign-in signInWithOAuth is waiting for: its redirect, the state the callback must bring
// back, and the web window it may close when the callback arrives by another way.
struct PendingSignIn {
    QUrl redirect;
    QByteArray state;
    CancellationToken window;
    std::optional<QUrl> arrived;
};

// The single `state` query item of an address, or nothing when it has none or several.
std::optional<QByteArray> singleState(const QUrl& url) {
    std::optional<QByteArray> found;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key != u"state") continue;
        if (found) return std::nullopt;
        found = value.toUtf8();
    }
    return found;
}

bool answersSignIn(const QUrl& url, const PendingSignIn& flow) {
    if (url.scheme().compare(flow.redirect.scheme(), Qt::CaseInsensitive) != 0 ||
        url.host().compare(flow.redirect.host(), Qt::CaseInsensitive) != 0 || url.port() != flow.redirect.port() ||
        url.path() != flow.redirect.path())
        return false;
    const std::optional<QByteArray> state = singleState(url);
    return state && Crypto::constantTimeEquals(*state, flow.state);
}

}  // namespace

struct AuthClient::Private : std::enable_shared_from_this<AuthClient::Private> {
    Private(BackendTransport& t, AuthClientOptions o)
        : transport(t), options(std::move(o)), clock(options.clock ? *options.clock : Clock::shared()) {}

    BackendTransport& transport;
    AuthClientOptions options;
    Clock& clock;
    std::optional<AuthSession> session;
    std::vector<AsyncStream<AuthStateChange>::Continuation> listeners;
    bool autoRefresh = false;
    Clock::TimerId refreshTimer = 0;
    std::shared_ptr<RefreshFlight> flight;
    TaskHandle flightTask;
    std::shared_ptr<PendingSignIn> pendingSignIn;

    QString verifierKey() const { return options.storageKey + QStringLiteral("-code-verifier"); }

    void notify(AuthChangeEvent event) {
        const AuthStateChange change{event, session};
        std::erase_if(listeners, [&](const auto& listener) { return !listener.yield(change); });
    }

    // The stored copy follows the session in memory; a store that fails keeps the session
    // for this run only, and nothing of it reaches the log.
    void persist() {
        try {
            if (session) options.storage->store(options.storageKey, jsonBody(session->toJson()));
            else options.storage->remove(options.storageKey);
        } catch (const std::exception& error) {
            authLogger().error(u"Could not save the auth session: %s", QString::fromUtf8(error.what()));
        }
    }

    void setSession(std::optional<AuthSession> value) {
        session = std::move(value);
        persist();
        scheduleRefresh();
    }

    void scheduleRefresh(std::optional<Clock::Duration> delay = std::nullopt);
    void startTimedRefresh();
    std::shared_ptr<RefreshFlight> refreshFlight(QByteArray refreshToken);
};

void AuthClient::Private::scheduleRefresh(std::optional<Clock::Duration> delay) {
    if (refreshTimer != 0) clock.cancelScheduled(std::exchange(refreshTimer, 0));
    if (!autoRefresh || !session) return;
    if (!delay) {
        const qint64 seconds = clock.now().secsTo(session->expiresAt) - kExpiryMarginSeconds;
        delay = std::chrono::seconds(std::max<qint64>(seconds, 0));
    }
    refreshTimer = clock.schedule(*delay, [this] {
        refreshTimer = 0;
        startTimedRefresh();
    });
}

void AuthClient::Private::startTimedRefresh() {
    if (!session) return;
    auto running = refreshFlight(session->refreshToken);
    // Runs after the flight on its own; the flight itself reschedules on success.
    startTask([running, weak = weak_from_this()](CancellationToken) -> QCoro::Task<> {
        co_await FlightAwaiter(running, CancellationToken());
        const auto self = weak.lock();
        if (self && running->error && self->session) {
            try {
                std::rethrow_exception(running->error);
            } catch (const BackendError& error) {
                authLogger().error(u"Automatic session refresh failed: %s", error.localizedDescription());
                if (error.kind() != BackendError::Kind::HttpStatus) self->scheduleRefresh(kRetryAfterTransportFailure);
            } catch (...) {
            }
        }
    });
}

// Starts a refresh with `refreshToken`, or joins the one already running with it: a refresh
// token works once, so two refreshes with the same one would end the session.
std::shared_ptr<RefreshFlight> AuthClient::Private::refreshFlight(QByteArray refreshToken) {
    if (flight && !flight->done && flight->refreshToken == refreshToken) return flight;
    flight = std::make_shared<RefreshFlight>();
    flight->refreshToken = refreshToken;
    auto running = flight;
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/v1/token");
    request.query = {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}};
    request.headers = {{"Content-Type", "application/json"}};
    request.body = jsonBody(QJsonObject{{QStringLiteral("refresh_token"), QString::fromLatin1(refreshToken)}});
    request.authorization = BackendRequest::Authorization::Anonymous;
    BackendTransport* sender = &transport;
    flightTask = startTask([sender, weak = weak_from_this(), running, request = std::move(request)](
                               CancellationToken token) -> QCoro::Task<> {
        try {
            const BackendResponse response = co_await sender->send(request, token);
            const auto self = weak.lock();
            if (!self) throw CancellationError();
            AuthSession refreshed = AuthSession::fromJson(objectFrom(response), self->clock.now());
            running->result = refreshed;
            self->setSession(std::move(refreshed));
            self->notify(AuthChangeEvent::TokenRefreshed);
        } catch (const BackendError& error) {
            running->error = std::current_exception();
            // The backend refused the refresh token: this session is over.
            const auto self = weak.lock();
            if (self && error.kind() == BackendError::Kind::HttpStatus && error.status() < 500 && self->session) {
                self->setSession(std::nullopt);
                self->notify(AuthChangeEvent::SignedOut);
            }
        } catch (...) {
            running->error = std::current_exception();
        }
        running->complete();
    });
    return running;
}

AuthClient::AuthClient(BackendTransport& transport, AuthClientOptions options)
    : d(std::make_shared<Private>(transport, std::move(options))) {
    try {
        if (const auto stored = d->options.storage->retrieve(d->options.storageKey)) {
            const QJsonDocument document = QJsonDocument::fromJson(*stored);
            if (document.isObject()) d->session = AuthSession::fromJson(document.object(), d->clock.now());
        }
    } catch (const std::exception& error) {
        authLogger().error(u"Could not read the stored auth session: %s", QString::fromUtf8(error.what()));
    }
    transport.setAccessTokenProvider([this](CancellationToken token) -> QCoro::Task<std::optional<QByteArray>> {
        if (!d->session) co_return std::nullopt;
        const AuthSession valid = co_await session(std::move(token));
        co_return QByteArray(valid.accessToken);
    });
    if (d->options.autoRefreshToken) startAutoRefresh();
}

AuthClient::~AuthClient() {
    stopAutoRefresh();
    d->flightTask.cancel();
    for (auto& listener : d->listeners) listener.finish();
    d->transport.setAccessTokenProvider({});
}

std::optional<AuthSession> AuthClient::currentSession() const { return d->session; }

std::optional<AuthUser> AuthClient::currentUser() const {
    if (!d->session) return std::nullopt;
    return d->session->user;
}

QCoro::Task<AuthSession> AuthClient::session(CancellationToken token) {
    token.throwIfCancelled();
    if (!d->session) throw BackendError::notSignedIn();
    // A copy: QCoro's return_value moves from any non-const lvalue it is given.
    if (!d->session->isExpired(d->clock.now(), kExpiryMarginSeconds)) co_return AuthSession(*d->session);
    co_return co_await FlightAwaiter(d->refreshFlight(d->session->refreshToken), token);
}

QCoro::Task<AuthSession> AuthClient::refreshSession(std::optional<QByteArray> refreshToken, CancellationToken token) {
    token.throwIfCancelled();
    if (!refreshToken) {
        if (!d->session) throw BackendError::notSignedIn();
        refreshToken = d->session->refreshToken;
    }
    co_return co_await FlightAwaiter(d->refreshFlight(*refreshToken), token);
}

QUrl AuthClient::oauthSignInURL(const QString& provider, const std::optional<QUrl>& redirectTo,
                                const QList<QPair<QString, QString>>& queryParams) {
    const QByteArray verifier = Crypto::randomBytes(48).toBase64(kBase64Url);
    const QByteArray challenge = Crypto::sha256(verifier).toBase64(kBase64Url);
    d->options.storage->store(d->verifierKey(), verifier);
    QList<QPair<QString, QString>> query{{QStringLiteral("provider"), provider}};
    if (const auto redirect = redirectTo ? redirectTo : d->options.redirectTo)
        query.append({QStringLiteral("redirect_to"), redirect->toString(QUrl::FullyEncoded)});
    query.append({QStringLiteral("code_challenge"), QString::fromLatin1(challenge)});
    query.append({QStringLiteral("code_challenge_method"), QStringLiteral("s256")});
    query.append(queryParams);
    return d->transport.urlFor(QStringLiteral("/auth/v1/authorize"), query);
}

QCoro::Task<AuthSession> AuthClient::signInWithOAuth(QString provider, std::optional<QUrl> redirectTo,
                                                     CancellationToken token) {
    token.throwIfCancelled();
    const auto web = d->options.webAuthentication;
    if (!web) throw WebAuthenticationError(WebAuthenticationError::Code::PresentationContextNotProvided);
    // No conditional expressions with class temporaries here: g++ 12 destroys those twice
    // inside coroutines.
    std::optional<QUrl> redirect = d->options.redirectTo;
    if (redirectTo) redirect = redirectTo;
    QString scheme;
    if (redirect) scheme = redirect->scheme();

    // A newer sign-in replaces one still waiting; the older one's callback is refused.
    auto flow = std::make_shared<PendingSignIn>();
    flow->state = Crypto::randomBytes(32).toBase64(kBase64Url);
    flow->window = token.child();
    std::optional<QUrl> redirectWithState;
    if (redirect) {
        flow->redirect = *redirect;
        QUrl withState = *redirect;
        QUrlQuery query(withState);
        query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(flow->state));
        withState.setQuery(query);
        redirectWithState = withState;
        d->pendingSignIn = flow;
    }
    const std::shared_ptr<Private> state = d;
    const QUrl address = oauthSignInURL(provider, redirectWithState);
    QUrl callback;
    try {
        callback = co_await web->authenticate(address, scheme, flow->window);
    } catch (const std::exception&) {
        // Closing the window for a callback that came the other way is no failure.
        if (!flow->arrived || token.isCancelled()) {
            if (state->pendingSignIn == flow) state->pendingSignIn.reset();
            throw;
        }
    }
    if (state->pendingSignIn == flow) state->pendingSignIn.reset();
    if (flow->arrived) callback = *flow->arrived;
    else if (redirect && !answersSignIn(callback, *flow))
        throw BackendError::decoding(QStringLiteral("The sign-in callback answers another sign-in"));
    co_return co_await sessionFromCallback(callback, token);
}

bool AuthClient::handleCallbackURL(const QUrl& url) {
    const std::shared_ptr<PendingSignIn> flow = d->pendingSignIn;
    if (!flow || flow->arrived || !answersSignIn(url, *flow)) return false;
    d->pendingSignIn.reset();
    flow->arrived = url;
    flow->window.cancel();
    return true;
}

QCoro::Task<AuthSession> AuthClient::sessionFromCallback(QUrl callbackUrl, CancellationToken token) {
    const QUrlQuery query(callbackUrl);
    if (query.hasQueryItem(QStringLiteral("error"))) {
        const QJsonObject body{
            {QStringLiteral("error_code"), query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded)},
            {QStringLiteral("msg"), query.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded)}};
        throw BackendError::httpStatus(400, jsonBody(body));
    }
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty()) throw BackendError::decoding(QStringLiteral("The sign-in callback carries no code"));
    co_return co_await exchangeCodeForSession(code, std::move(token));
}

QCoro::Task<AuthSession> AuthClient::exchangeCodeForSession(QString authCode, CancellationToken token) {
    token.throwIfCancelled();
    QByteArray verifier;
    try {
        verifier = d->options.storage->retrieve(d->verifierKey()).value_or(QByteArray());
        d->options.storage->remove(d->verifierKey());
    } catch (const std::exception&) {
        // Without the verifier the backend refuses the code, which reports the failure.
    }
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/v1/token");
    request.query = {{QStringLiteral("grant_type"), QStringLiteral("pkce")}};
    request.headers = {{"Content-Type", "application/json"}};
    request.body = jsonBody(QJsonObject{{QStringLiteral("auth_code"), authCode},
                                        {QStringLiteral("code_verifier"), QString::fromLatin1(verifier)}});
    request.authorization = BackendRequest::Authorization::Anonymous;
    const std::shared_ptr<Private> state = d;
    const BackendResponse response = co_await state->transport.send(std::move(request), std::move(token));
    AuthSession session = AuthSession::fromJson(objectFrom(response), state->clock.now());
    state->setSession(session);
    state->notify(AuthChangeEvent::SignedIn);
    co_return session;
}

QCoro::Task<AuthUser> AuthClient::user(CancellationToken token) {
    BackendRequest request;
    request.path = QStringLiteral("/auth/v1/user");
    request.authorization = BackendRequest::Authorization::SessionRequired;
    const BackendResponse response = co_await d->transport.send(std::move(request), std::move(token));
    co_return AuthUser::fromJson(objectFrom(response));
}

QCoro::Task<AuthUser> AuthClient::update(UserAttributes attributes, CancellationToken token) {
    BackendRequest request;
    request.method = "PUT";
    request.path = QStringLiteral("/auth/v1/user");
    request.headers = {{"Content-Type", "application/json"}};
    QJsonObject body;
    if (attributes.data) body.insert(QStringLiteral("data"), *attributes.data);
    request.body = jsonBody(body);
    request.authorization = BackendRequest::Authorization::SessionRequired;
    const std::shared_ptr<Private> state = d;
    const BackendResponse response = co_await state->transport.send(std::move(request), std::move(token));
    AuthUser user = AuthUser::fromJson(objectFrom(response));
    if (state->session && state->session->user.id == user.id) {
        state->session->user = user;
        state->persist();
    }
    state->notify(AuthChangeEvent::UserUpdated);
    co_return user;
}

QCoro::Task<> AuthClient::signOut(SignOutScope scope, CancellationToken token) {
    token.throwIfCancelled();
    const std::shared_ptr<Private> state = d;
    if (state->session) {
        std::optional<AuthSession> valid;
        try {
            valid = co_await session(token);
        } catch (const BackendError&) {
            // No usable session is left to end on the backend; end it here.
        }
        if (valid) {
            static const char* const scopes[] = {"global", "local", "others"};
            BackendRequest request;
            request.method = "POST";
            request.path = QStringLiteral("/auth/v1/logout");
            request.query = {{QStringLiteral("scope"), QString::fromLatin1(scopes[int(scope)])}};
            request.headers = {{"Authorization", "Bearer " + valid->accessToken}};
            request.authorization = BackendRequest::Authorization::Anonymous;
            try {
                co_await state->transport.send(std::move(request), token);
            } catch (const BackendError& error) {
                const int status = error.status();
                // A session the backend has already ended is signed out all the same.
                if (!(error.kind() == BackendError::Kind::HttpStatus && (status == 401 || status == 403 || status == 404)))
                    throw;
            }
        }
    }
    if (scope == SignOutScope::Others) co_return;
    forgetSession(*state);
}

void AuthClient::forgetSession() { forgetSession(*d); }

void AuthClient::forgetSession(Private& state) {
    try {
        state.options.storage->remove(state.verifierKey());
    } catch (const std::exception&) {
    }
    const bool hadSession = state.session.has_value();
    state.setSession(std::nullopt);
    if (hadSession) state.notify(AuthChangeEvent::SignedOut);
}

AsyncStream<AuthStateChange> AuthClient::authStateChanges() {
    auto [stream, continuation] = AsyncStream<AuthStateChange>::make();
    continuation.yield(AuthStateChange{AuthChangeEvent::InitialSession, d->session});
    d->listeners.push_back(continuation);
    return std::move(stream);
}

void AuthClient::startAutoRefresh() {
    d->autoRefresh = true;
    d->scheduleRefresh();
}

void AuthClient::stopAutoRefresh() {
    d->autoRefresh = false;
    d->scheduleRefresh();
}

}  // namespace tamvelo
