// Feeds arbitrary bytes to every decoder of messages that come from outside: Bluetooth
// messages and commands (JSON and compact), TVL requests and responses, control envelopes,
// live presentation info, the watch state and the live session snapshot. A decoder may refuse
// the input, never crash; what it accepts must encode again, and that encoding must decode to
// a value that encodes to the same bytes.
#include "Platform/JSONCoding.h"
#include "TamveloDomain/DeviceMessage.h"
#include "TamveloDomain/LiveSessionSnapshot.h"
#include "TamveloDomain/PresentationControlEnvelopes.h"
#include "TamveloDomain/TVLResults.h"
#include "TamveloDomain/WatchState.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

using namespace tamvelo;

namespace {

template <typename T>
std::optional<T> decodeAndReencode(QByteArrayView bytes) {
    T value;
    try {
        value = json::platformJSONDecoder().decode<T>(bytes);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
    try {
        // Decoded values are finite numbers; nothing decoded should fail to encode.
        const QByteArray once = json::platformJSONEncoder().encode(value);
        const QByteArray twice = json::platformJSONEncoder().encode(json::platformJSONDecoder().decode<T>(once));
        if (once != twice) std::abort();
    } catch (const json::EncodingError&) {
        std::abort();
    } catch (const json::DecodingError&) {
        std::abort();
    }
    return value;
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
    decodeAndReencode<WatchState>(bytes);
    if (const auto snapshot = decodeAndReencode<LiveSessionSnapshot>(bytes)) {
        // What the views derive from a received snapshot.
        (void)snapshot->slideProgress();
        (void)snapshot->effectiveStartDate();
        (void)snapshot->formattedElapsedTime();
        (void)snapshot->slideCounterText();
        (void)snapshot->differsMeaningfully(LiveSessionSnapshot::preview());
    }
    return 0;
}
