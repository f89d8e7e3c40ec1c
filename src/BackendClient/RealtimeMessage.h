#pragma once
// One frame of the realtime service's channel protocol: a topic, an event, a payload object
// and the two references that tie replies to requests and messages to one join of a channel.
// Version "1.0.0" writes it as a JSON object; "2.0.0" as a JSON array
// [join_ref, ref, topic, event, payload] and sends user broadcasts as binary frames.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tamvelo {

enum class RealtimeProtocolVersion { V1_0_0, V2_0_0 };

struct RealtimeMessage {
    QString topic;    // "realtime:<name>", or "phoenix" for heartbeats
    QString event;    // "phx_join", "phx_reply", "broadcast", ...
    QJsonObject payload;
    QString ref;      // empty: null on the wire
    QString joinRef;  // empty: null on the wire

    QByteArray encode(RealtimeProtocolVersion version = RealtimeProtocolVersion::V1_0_0) const;
    // A text frame as received; none when it is no JSON object (1.0.0) or array (2.0.0) with
    // string topic and event (a missing or null payload reads as empty; one of another kind
    // makes the frame invalid).
    static std::optional<RealtimeMessage> decode(const QByteArray& frame,
                                                 RealtimeProtocolVersion version = RealtimeProtocolVersion::V1_0_0);
    // A 2.0.0 binary broadcast, as the "broadcast" message 1.0.0 would carry: its payload
    // {"type": "broadcast", "event", "payload"}, with the hub's "sender_user_id" from the
    // frame's metadata. None for any other frame, or a payload of raw bytes.
    static std::optional<RealtimeMessage> decodeBinary(const QByteArray& frame);
};

}  // namespace tamvelo
