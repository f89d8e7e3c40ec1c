#pragma once
// Engagement events as structured log lines ("metric=<name> key=value ..."), counted by log
// tooling instead of an analytics service.
#include <QString>
#include <optional>

namespace tamvelo {

enum class EngagementSignInProvider { apple, google, email };
enum class EngagementPlatform { ios, macos, watchos, web };

// The raw values as written in metric lines: "apple", "macos", ...
QString rawValue(EngagementSignInProvider provider);
QString rawValue(EngagementPlatform platform);
// Exact, case-sensitive; any other text gives no value.
std::optional<EngagementSignInProvider> engagementSignInProviderFromRawValue(const QString& raw);
std::optional<EngagementPlatform> engagementPlatformFromRawValue(const QString& raw);

namespace EngagementAnalytics {

// Preference that marks the first completed remote-control pairing on this machine.
inline constexpr auto kFirstRemoteControlCompletionLoggedKey =
    "com.tamvelo.analytics.firstRemoteControlCompletionLogged";

void signInStarted(EngagementSignInProvider provider, EngagementPlatform platform);
void signInSucceeded(EngagementSignInProvider provider, EngagementPlatform platform);
void signInCancelled(EngagementSignInProvider provider, EngagementPlatform platform);
void signInFailed(EngagementSignInProvider provider, EngagementPlatform platform);
// Writes the completion line and, the first time on this machine, the first-completion line.
void remoteControlCompleted(EngagementPlatform platform);

}  // namespace EngagementAnalytics

}  // namespace tamvelo
