#pragma once
// Sign-in states and clients for the account tests: a state over a client of the running
// backend stand-in, with the deletion parts chosen by the test.
#include "BackendClient/BackendClient.h"
#include "BackendClient/MemorySessionStorage.h"
#include "TamveloMac/account/MacAuthState.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <memory>

namespace tamvelo::test {

inline constexpr auto kSessionKey = "test.session";

// A client whose storage already holds `session` (as a previous run would have left it).
inline std::unique_ptr<BackendClient> clientWithStoredSession(const AuthSession& session,
                                                              std::optional<QUrl> url = std::nullopt) {
    auto storage = std::make_shared<MemorySessionStorage>();
    storage->store(QString::fromLatin1(kSessionKey), QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
    BackendClientOptions options;
    options.sessionStorage = storage;
    options.storageKey = QString::fromLatin1(kSessionKey);
    options.autoRefreshToken = false;
    if (!url) return makeStandInClient(std::move(options));
    return std::make_unique<BackendClient>(*url, BackendStandIn::shared().anonKey(), std::move(options));
}

// A deletion that must not happen.
inline MacAuthState::AccountDeletion noDeletion() {
    return {[]() -> QCoro::Task<> { throw std::logic_error("no deletion expected"); }, nullptr};
}

// Runs the event loop until `done` holds; false when `maxWaits` waits of the spy end first.
inline bool waitUntil(QObject* sender, const char* signal, const std::function<bool()>& done, int maxWaits = 40) {
    QSignalSpy spy(sender, signal);
    for (int i = 0; i < maxWaits && !done(); ++i) spy.wait(500);
    return done();
}

}  // namespace tamvelo::test

namespace tamvelo::test {

// Names the cases of a table after their `name` field.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace tamvelo::test
