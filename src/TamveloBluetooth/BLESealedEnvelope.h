#pragma once
// The JSON record that carries one sealed message: {"encrypted":true,"counter":N,"box":"..."}
// with the box (nonce + ciphertext + tag) in strict Base64. Every state update and command
// passes through here, so the usual form is written and read directly, byte for byte what the
// platform coder writes; any other valid JSON form is read by the platform decoder.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

#include "Platform/JSONFields.h"

namespace tamvelo {

struct BLESealedEnvelope {
    bool encrypted = true;
    std::uint64_t counter = 0;
    QByteArray box;  // nonce + ciphertext + tag
    TAMVELO_JSON_FIELDS(BLESealedEnvelope, encrypted, counter, box)

    // The platform coder's bytes for this envelope; throws json::EncodingError for a counter
    // above the signed 64-bit range, which the wire's integers cannot carry.
    QByteArray encode() const;
    static QByteArray encode(bool encrypted, std::uint64_t counter, QByteArrayView box);
    // Accepts and refuses exactly what the platform decoder does; throws json::DecodingError.
    static BLESealedEnvelope decode(QByteArrayView bytes);
    // Same, into `envelope`, whose box keeps its buffer for the next message.
    static void decode(QByteArrayView bytes, BLESealedEnvelope& envelope);
};

}  // namespace tamvelo
