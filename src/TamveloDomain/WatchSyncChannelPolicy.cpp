#include "TamveloDomain/WatchSyncChannelPolicy.h"

#include <algorithm>

namespace tamvelo {

QString rawValue(WatchMessageKind kind) {
    switch (kind) {
    case WatchMessageKind::liveStateSnapshot: return QStringLiteral("liveStateSnapshot");
    case WatchMessageKind::sessionLifecycle: return QStringLiteral("sessionLifecycle");
    case WatchMessageKind::settingsMirror: return QStringLiteral("settingsMirror");
    case WatchMessageKind::transientControl: return QStringLiteral("transientControl");
    case WatchMessageKind::durableControl: break;
    }
    return QStringLiteral("durableControl");
}

QString rawValue(WatchSyncChannel channel) {
    switch (channel) {
    case WatchSyncChannel::applicationContext: return QStringLiteral("applicationContext");
    case WatchSyncChannel::liveMessage: return QStringLiteral("liveMessage");
    case WatchSyncChannel::guaranteedUserInfo: break;
    }
    return QStringLiteral("guaranteedUserInfo");
}

std::optional<WatchMessageKind> watchMessageKind(const QString& text) {
    for (const WatchMessageKind kind : allWatchMessageKinds) {
        if (rawValue(kind) == text) return kind;
    }
    return std::nullopt;
}

std::optional<WatchSyncChannel> watchSyncChannel(const QString& text) {
    for (const WatchSyncChannel channel : allWatchSyncChannels) {
        if (rawValue(channel) == text) return channel;
    }
    return std::nullopt;
}

namespace WatchSyncChannelPolicy {

namespace {
std::vector<WatchSyncChannel> preferred(WatchMessageKind kind) {
    using C = WatchSyncChannel;
    switch (kind) {
    case WatchMessageKind::liveStateSnapshot:
    case WatchMessageKind::settingsMirror: return {C::applicationContext, C::liveMessage};
    case WatchMessageKind::sessionLifecycle: return {C::guaranteedUserInfo, C::applicationContext, C::liveMessage};
    case WatchMessageKind::transientControl: return {C::liveMessage};
    case WatchMessageKind::durableControl: break;
    }
    return {C::liveMessage, C::guaranteedUserInfo};
}
}  // namespace

std::vector<WatchSyncChannel> channels(WatchMessageKind kind, bool isReachable) {
    std::vector<WatchSyncChannel> list = preferred(kind);
    if (!isReachable) std::erase(list, WatchSyncChannel::liveMessage);
    if (list.empty()) list.push_back(WatchSyncChannel::applicationContext);
    std::vector<WatchSyncChannel> unique;
    for (const WatchSyncChannel channel : list) {
        if (std::find(unique.begin(), unique.end(), channel) == unique.end()) unique.push_back(channel);
    }
    return unique;
}

bool requiresGuaranteedDelivery(WatchMessageKind kind) {
    const auto list = channels(kind, false);
    return std::find(list.begin(), list.end(), WatchSyncChannel::guaranteedUserInfo) != list.end();
}

}  // namespace WatchSyncChannelPolicy

}  // namespace tamvelo
