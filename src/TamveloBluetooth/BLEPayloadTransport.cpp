#include "TamveloBluetooth/BLEPayloadTransport.h"

#include "Platform/Crypto.h"

#include <algorithm>

namespace tamvelo {

namespace {
std::uint16_t readUInt16(QByteArrayView data, qsizetype offset) {
    return std::uint16_t((std::uint8_t(data[offset]) << 8) | std::uint8_t(data[offset + 1]));
}

void appendUInt16(QByteArray& out, std::uint32_t value) {
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}
}  // namespace

const QByteArray& BLEPayloadTransport::magic() {
    static const QByteArray bytes("TVK\x01", 4);
    return bytes;
}

std::uint32_t BLEPayloadTransport::readUInt32(QByteArrayView data, qsizetype offset) {
    return (std::uint32_t(std::uint8_t(data[offset])) << 24) | (std::uint32_t(std::uint8_t(data[offset + 1])) << 16) |
           (std::uint32_t(std::uint8_t(data[offset + 2])) << 8) | std::uint32_t(std::uint8_t(data[offset + 3]));
}

std::optional<QList<QByteArray>> BLEPayloadTransport::frames(QByteArrayView payload, qsizetype maximumLength) {
    if (payload.isEmpty() || payload.size() > largestPayload || maximumLength < smallestUsableLimit)
        return std::nullopt;
    const QByteArray id = Crypto::randomBytes(4);
    return frames(payload, maximumLength, readUInt32(id, 0));
}

std::optional<QList<QByteArray>> BLEPayloadTransport::frames(QByteArrayView payload, qsizetype maximumLength,
                                                             std::uint32_t messageId) {
    if (payload.isEmpty() || payload.size() > largestPayload || maximumLength < smallestUsableLimit)
        return std::nullopt;
    const qsizetype length = payload.size();
    const qsizetype chunk = std::min(maximumLength, frameCeiling) - headerLength;
    const qsizetype count = (length + chunk - 1) / chunk;
    if (count < 1 || count > largestFrameCount) return std::nullopt;

    QList<QByteArray> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype start = i * chunk;
        const qsizetype end = std::min(start + chunk, length);
        QByteArray frame;
        frame.reserve(headerLength + (end - start));
        frame.append(magic());
        frame.append(char(messageId >> 24)).append(char(messageId >> 16)).append(char(messageId >> 8));
        frame.append(char(messageId));
        appendUInt16(frame, std::uint32_t(i));
        appendUInt16(frame, std::uint32_t(count));
        appendUInt16(frame, std::uint32_t(length));
        frame.append(payload.sliced(start, end - start));
        out.append(std::move(frame));
    }
    return out;
}

std::optional<BLEPayloadTransport::Frame> BLEPayloadTransport::parseFrame(QByteArrayView data) {
    if (data.size() < headerLength + 1) return std::nullopt;
    if (data.first(4) != QByteArrayView(magic())) return std::nullopt;
    Frame frame;
    frame.messageId = readUInt32(data, 4);
    frame.index = readUInt16(data, 8);
    frame.count = readUInt16(data, 10);
    frame.totalLength = readUInt16(data, 12);
    const qsizetype chunkLength = data.size() - headerLength;
    if (frame.count == 0 || frame.index >= frame.count) return std::nullopt;
    if (frame.totalLength == 0 || frame.totalLength > largestPayload) return std::nullopt;
    // A frame before the last must carry the sender's full chunk size.
    if (frame.index < frame.count - 1 && (frame.totalLength + chunkLength - 1) / chunkLength != frame.count)
        return std::nullopt;
    frame.payload = data.sliced(headerLength).toByteArray();
    return frame;
}

bool BLEPayloadTransport::isFramed(QByteArrayView data) {
    return data.size() >= 4 && data.first(4) == QByteArrayView(magic());
}

}  // namespace tamvelo
