#pragma once
// Cutting one Bluetooth message into frames that fit a single write or notification, and
// parsing a received frame. Frame layout, all integers big-endian:
//   0  'T' 'V' 'K' 0x01   magic and format version
//   4  UInt32             message id, random per message
//   8  UInt16             index of this chunk
//   10 UInt16             frame count
//   12 UInt16             total payload length
//   14 ...                the chunk
// Stateless, logs nothing, never traps on any input.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <optional>

namespace tamvelo {

class BLEPayloadTransport {
public:
    BLEPayloadTransport() = delete;

    static constexpr qsizetype headerLength = 14;
    static constexpr qsizetype frameCeiling = 512;
    static constexpr qsizetype smallestUsableLimit = 15;
    static constexpr qsizetype largestPayload = 32768;
    static constexpr qsizetype largestFrameCount = 65535;

    struct Frame {
        std::uint32_t messageId = 0;
        int index = 0;
        int count = 0;
        int totalLength = 0;
        QByteArray payload;  // this frame's chunk, never empty

        friend bool operator==(const Frame&, const Frame&) = default;
    };

    static const QByteArray& magic();

    // The frames to send in order, or nothing when the payload is empty, longer than 32768
    // bytes, or the limit leaves no room for a chunk byte. A message no longer than the
    // link's limit is sent unframed by the caller; this always frames.
    static std::optional<QList<QByteArray>> frames(QByteArrayView payload, qsizetype maximumLength);
    // Same, with the message id given (tests and byte-exact vectors).
    static std::optional<QList<QByteArray>> frames(QByteArrayView payload, qsizetype maximumLength,
                                                   std::uint32_t messageId);
    static std::optional<Frame> parseFrame(QByteArrayView data);
    // At least 4 bytes beginning with the magic; the rest of the header is not checked.
    static bool isFramed(QByteArrayView data);
    // The big-endian UInt32 at `offset`; the caller guarantees 4 bytes are there.
    static std::uint32_t readUInt32(QByteArrayView data, qsizetype offset);
};

}  // namespace tamvelo
