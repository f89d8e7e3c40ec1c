#pragma once
// The status banner of the watch: live, last seen (stale data) or loading.
#include <QDateTime>
#include <optional>
#include <variant>

namespace tamvelo {

struct WatchStatusBanner {
    struct LastSeen {
        std::optional<double> age;  // seconds since the last update, when known
        friend bool operator==(const LastSeen&, const LastSeen&) = default;
    };
    struct Live {
        friend bool operator==(const Live&, const Live&) = default;
    };
    struct Loading {
        friend bool operator==(const Loading&, const Loading&) = default;
    };

    std::variant<LastSeen, Live, Loading> value;

    static WatchStatusBanner resolve(bool isStale, bool hasEverReceived, const std::optional<QDateTime>& lastUpdate,
                                     const QDateTime& now);
    bool isNotLive() const { return !std::holds_alternative<Live>(value); }

    friend bool operator==(const WatchStatusBanner&, const WatchStatusBanner&) = default;
};

}  // namespace tamvelo
