#include "TamveloBluetooth/BLEAuthMessage.h"

#include "Platform/Crypto.h"
#include "Platform/JSONCoding.h"
#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloBluetooth/SecureCommand.h"

namespace tamvelo {

namespace {
void refuseOversized(QByteArrayView bytes) {
    if (bytes.size() > BLEPayloadTransport::largestPayload)
        throw json::DecodingError(json::DecodingError::Kind::DataCorrupted,
                                  QStringLiteral("The message is longer than any Bluetooth message can be."));
}
}  // namespace

QByteArray BLEAuthMessage::clientNonceHash(const QByteArray& clientNonce) { return Crypto::sha256(clientNonce); }

QByteArray BLEAuthMessage::encode() const { return json::platformJSONEncoder().encode(*this); }

BLEAuthMessage BLEAuthMessage::decode(QByteArrayView bytes) {
    refuseOversized(bytes);
    return json::platformJSONDecoder().decode<BLEAuthMessage>(bytes);
}

QByteArray SecureCommand::encode() const { return json::platformJSONEncoder().encode(*this); }

SecureCommand SecureCommand::decode(QByteArrayView bytes) {
    refuseOversized(bytes);
    return json::platformJSONDecoder().decode<SecureCommand>(bytes);
}

}  // namespace tamvelo
