#pragma once
// The one backend client of the process, built on first use from the build configuration:
// backend address and public key, the Google callback as default redirect, the session kept in
// the keychain, and the web sign-in window. Never replaced; the application ends it (end())
// before its application object goes, as the sign-in window's views need. GUI thread (the
// client is).
namespace tamvelo {

class BackendClient;
class Keychain;

namespace SharedBackend {

// The process-wide client; a missing address or key stops the process (build defect).
BackendClient& client();
// The keychain the client keeps its session in.
Keychain& keychain();
// Deletes the client, once nothing that uses it is left, and runs the work its parts post as
// they go. client() stops the process when called after it. Without it the client lives as
// long as the process.
void end();

}  // namespace SharedBackend

// The name the rest of the application knows the client by.
inline BackendClient& sharedBackendClient() { return SharedBackend::client(); }

}  // namespace tamvelo
