#pragma once
// Over which transfer channels of the phone-watch link each kind of message travels.
#include <array>
#include <optional>
#include <QString>
#include <vector>

namespace tamvelo {

enum class WatchMessageKind { liveStateSnapshot, sessionLifecycle, settingsMirror, transientControl, durableControl };

enum class WatchSyncChannel {
    applicationContext,  // only the newest value counts
    liveMessage,         // delivered at once, only while the counterpart is reachable
    guaranteedUserInfo   // queued and delivered later, also while not reachable
};

inline constexpr std::array allWatchMessageKinds{WatchMessageKind::liveStateSnapshot, WatchMessageKind::sessionLifecycle,
                                                 WatchMessageKind::settingsMirror, WatchMessageKind::transientControl,
                                                 WatchMessageKind::durableControl};
inline constexpr std::array allWatchSyncChannels{WatchSyncChannel::applicationContext, WatchSyncChannel::liveMessage,
                                                 WatchSyncChannel::guaranteedUserInfo};

// The raw strings are the case names; they are the only text form of both.
QString rawValue(WatchMessageKind kind);
QString rawValue(WatchSyncChannel channel);
std::optional<WatchMessageKind> watchMessageKind(const QString& rawValue);
std::optional<WatchSyncChannel> watchSyncChannel(const QString& rawValue);

namespace WatchSyncChannelPolicy {
// The channels to use, first choice first; never empty, without repeats.
std::vector<WatchSyncChannel> channels(WatchMessageKind kind, bool isReachable);
// Whether the kind still travels while the counterpart cannot be reached.
bool requiresGuaranteedDelivery(WatchMessageKind kind);
}  // namespace WatchSyncChannelPolicy

}  // namespace tamvelo
