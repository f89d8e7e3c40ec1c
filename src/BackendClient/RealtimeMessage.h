#pragma once
// One frame of the realtime service's channel protocol (version "1.0.0", JSON): a topic, an
// event, a payload object and the two references that tie replies to requests and messages
// to one join of a channel.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tamvelo {

struct RealtimeMessage {
    QString topic;    // "realtime:<name>", or "phoenix" for heartbeats
    QString event;    // "phx_join", "phx_reply", "broadcast", ...
    QJsonObject payload;
    QString ref;      // empty: null on the wire
    QString joinRef;  // empty: null on the wire

    QByteArray encode() const;
    // A frame as received; none when it is no JSON object with string "topic" and "event" (a
    // missing or null payload reads as empty; one of another kind makes the frame invalid).
    static std::optional<RealtimeMessage> decode(const QByteArray& frame);
};

}  // namespace tamvelo
