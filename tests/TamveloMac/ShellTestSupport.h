#pragma once
// Stand-ins for the parts of the application that the shell's logic calls out to.
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/app/ShellActions.h"

namespace tamvelo::test {

// An authentication state the test drives directly.
class ScriptedAuthState final : public AuthState {
public:
    using AuthState::AuthState;
    int checks = 0;
    void checkSession() override { ++checks; }
    void signOut() override { clearUserState(); }
    void finishLoading() { setLoading(false); }
    void signIn(const QString& id, std::optional<QString> email = {}, std::optional<QString> name = {}) {
        setUser(SignedInUser{id, std::move(email), std::move(name)});
    }
    void signOutNow() { clearUserState(); }
};

struct RecordingShell final : ShellActions {
    int frontCount = 0;
    int aboutCount = 0;
    int quitCount = 0;
    void bringMainWindowToFront() override { ++frontCount; }
    void showAbout() override { ++aboutCount; }
    void quit() override { ++quitCount; }
};

}  // namespace tamvelo::test
