#pragma once
// Build-time switches. Nothing branches on them yet; they name features that may be
// switched off in a build.
namespace tamvelo::FeatureFlags {

inline constexpr bool enableRehearsalMode = true;
inline constexpr bool enableTeleprompterVoiceMode = true;
inline constexpr bool enableTVL = true;
inline constexpr bool enableRemoteControl = true;
inline constexpr bool enablePresentationControlPlane = true;
inline constexpr bool enableDemoMode = false;

}  // namespace tamvelo::FeatureFlags
