// Feeds arbitrary bytes to every decoder of messages that come from outside: Bluetooth
// messages and commands (JSON and compact), TVL requests and responses, control envelopes and
// live presentation info. A decoder may refuse the input, never crash; what it accepts must
// encode again.
#include "Platform/JSONCoding.h"
#include "TamveloDomain/DeviceMessage.h"
#include "TamveloDomain/PresentationControlEnvelopes.h"
#include "TamveloDomain/TVLResults.h"

#include <cstdint>
#include <cstdlib>

using namespace tamvelo;

namespace {

template <typename T>
void decodeAndReencode(QByteArrayView bytes) {
    T value;
    try {
        value = json::platformJSONDecoder().decode<T>(bytes);
    } catch (const json::DecodingError&) {
        return;
    }
    try {
        (void)json::platformJSONEncoder().encode(value);
    } catch (const json::EncodingError&) {
        // Decoded values are finite numbers; nothing decoded should fail to encode.
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto command = PresentationCommand::fromCompactData(bytes)) {
        const auto again = command->compactData();
        if (!again || PresentationCommand::fromCompactData(*again) != command) std::abort();
    }

    decodeAndReencode<PresentationCommand>(bytes);
    decodeAndReencode<DeviceMessage>(bytes);
    decodeAndReencode<StateUpdate>(bytes);
    decodeAndReencode<LivePresentationInfo>(bytes);
    decodeAndReencode<TVLJsonRpcRequest>(bytes);
    decodeAndReencode<TVLJsonRpcResponse>(bytes);
    decodeAndReencode<AnyCodableValue>(bytes);
    decodeAndReencode<PresentationControlCommandEnvelope>(bytes);
    decodeAndReencode<PresentationControlResponseEnvelope>(bytes);
    decodeAndReencode<TVLCapabilities>(bytes);
    decodeAndReencode<TVLSlideState>(bytes);
    return 0;
}
