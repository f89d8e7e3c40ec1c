#pragma once
// The keychain names this application stores its items under; the session storage and the
// account deletion's wipe read them from here, so the wipe always finds what was stored.
namespace tamvelo::ApplicationKeychainNames {

inline constexpr auto kSessionService = "com.tamvelo.macos.auth";
inline constexpr auto kSessionKey = "com.tamvelo.macos.auth.session";
inline constexpr auto kSessionVerifierSuffix = "-code-verifier";
// The backend's device token of this machine's last password sign-in, under the session service.
inline constexpr auto kDeviceTokenKey = "com.tamvelo.macos.auth.device";
inline constexpr auto kBluetoothAccountKeyService = "com.tamvelo.ble.accountkey";
inline constexpr auto kCacheKeyService = "com.tamvelo.cache";
inline constexpr auto kCacheKeyAccount = "cache-encryption-key";

}  // namespace tamvelo::ApplicationKeychainNames
