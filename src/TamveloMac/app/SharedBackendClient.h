#pragma once
// The one backend client of the process, built on first use from the build configuration:
// backend address and public key, the Google callback as default redirect, the session kept in
// the keychain, and the web sign-in window. Never replaced. GUI thread (the client is).
namespace tamvelo {

class BackendClient;
class Keychain;

namespace SharedBackend {

// The process-wide client; a missing address or key stops the process (build defect).
BackendClient& client();
// The keychain the client keeps its session in.
Keychain& keychain();

}  // namespace SharedBackend

// The name the rest of the application knows the client by.
inline BackendClient& sharedBackendClient() { return SharedBackend::client(); }

}  // namespace tamvelo
