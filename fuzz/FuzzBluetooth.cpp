// Feeds arbitrary bytes to everything of the Bluetooth link that reads what a peer sent: frame
// parsing, reassembly of frame sequences, opening sealed envelopes and the handshake and
// command decoders. The first byte picks the mode. Besides "never crash", each mode checks
// what must hold: parsed frames are within their bounds, a reassembler keeps its limits and
// delivers exactly what was framed, an envelope opens only when it is the genuine one and the
// counters move only on success, and decoded messages encode again to bytes that decode to
// the same encoding; the envelope's own reader and writer agree with the platform coder, and
// the vector Base64 paths with the plain one.
#include "Platform/JSONCoding.h"
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLEAuthMessage.h"
#include "TamveloBluetooth/BLEPayloadReassembler.h"
#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloBluetooth/BLESessionCrypto.h"
#include "TamveloBluetooth/SecureCommand.h"
#include "TamveloBluetooth/StrictBase64.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

using namespace tamvelo;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void require(bool condition, const char* what) {
    if (!condition) fail(what);
}

// Reads the fuzzer's bytes front to back; past the end every read gives zero.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_offset < m_size ? m_data[m_offset++] : 0; }
    std::uint16_t uint16() { return std::uint16_t(byte() << 8 | byte()); }
    std::uint64_t uint64() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = value << 8 | byte();
        return value;
    }
    QByteArray bytes(std::size_t count) {
        count = std::min(count, m_size - m_offset);
        QByteArray out(reinterpret_cast<const char*>(m_data + m_offset), qsizetype(count));
        m_offset += count;
        return out;
    }
    QByteArray rest() { return bytes(m_size - m_offset); }
    bool atEnd() const { return m_offset >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

const QDateTime& epoch() {
    static const QDateTime value = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    return value;
}

const SymmetricKey& baseKey() {
    static const SymmetricKey key(QByteArray(32, '\x42'));
    return key;
}

BLESessionCrypto channel() { return BLESessionCrypto(baseKey(), QByteArray(32, '\x01'), QByteArray(32, '\x02')); }

void checkFrame(const BLEPayloadTransport::Frame& frame) {
    require(frame.count >= 1 && frame.count <= BLEPayloadTransport::largestFrameCount, "frame count in range");
    require(frame.index >= 0 && frame.index < frame.count, "frame index below count");
    require(frame.totalLength >= 1 && frame.totalLength <= BLEPayloadTransport::largestPayload,
            "frame total length in range");
    require(!frame.payload.isEmpty(), "frame chunk not empty");
}

void checkReassemblerLimits(const BLEPayloadReassembler& reassembler) {
    require(reassembler.pendingMessages.size() <= reassembler.maximumPendingMessages, "pending message limit");
    for (const auto& entry : reassembler.pendingMessages) {
        qsizetype stored = 0;
        for (auto it = entry.fragments.cbegin(); it != entry.fragments.cend(); ++it) {
            require(it.key() >= 0 && it.key() < entry.fragmentCount, "pending index in range");
            stored += it.value().size();
        }
        require(stored <= entry.totalLength, "pending bytes within total length");
        require(entry.fragments.size() < entry.fragmentCount, "complete message left pending");
    }
}

void fuzzFrame(Input& in) {
    const QByteArray data = in.rest();
    const auto frame = BLEPayloadTransport::parseFrame(data);
    if (frame) {
        require(BLEPayloadTransport::isFramed(data), "a parsed frame is framed");
        checkFrame(*frame);
        require(frame->payload == data.mid(BLEPayloadTransport::headerLength), "chunk copied whole");
    }
}

// Arbitrary values, framed or not, with the clock moving forward, standing still or going back.
void fuzzRawReassembly(Input& in) {
    BLEPayloadReassembler reassembler;
    QDateTime now = epoch();
    while (!in.atEnd()) {
        now = now.addMSecs(qint64(std::int8_t(in.byte())) * 250);
        const QByteArray value = in.bytes(in.uint16() % 600);
        const auto result = reassembler.accept(value, now);
        if (result.outcome == BLEPayloadReassembler::Result::Outcome::complete) {
            require(!result.message.isEmpty() && result.message.size() <= BLEPayloadTransport::largestPayload,
                    "delivered message within bounds");
        } else {
            require(result.message.isEmpty(), "only complete carries bytes");
        }
        checkReassemblerLimits(reassembler);
    }
}

// A genuine message framed at a fuzzed limit, delivered in a fuzzed order with duplicates,
// drops and an occasional corrupted frame; a message whose every frame arrived untouched within
// its lifetime must come out exactly once and unchanged.
void fuzzFramedDelivery(Input& in) {
    const qsizetype limit = BLEPayloadTransport::smallestUsableLimit + in.byte() * 2;
    const std::uint32_t messageId = std::uint32_t(in.uint64());
    const QByteArray payload = in.bytes(in.uint16() % 2048);
    const auto frames = BLEPayloadTransport::frames(payload, limit, messageId);
    if (payload.isEmpty()) {
        require(!frames, "an empty payload is not framed");
        return;
    }
    require(frames.has_value(), "a payload within bounds is framed");
    for (const QByteArray& bytes : *frames) {
        const auto frame = BLEPayloadTransport::parseFrame(bytes);
        require(frame.has_value(), "own frames parse");
        checkFrame(*frame);
        require(frame->messageId == messageId && frame->totalLength == payload.size(), "own header");
    }

    BLEPayloadReassembler reassembler;
    QDateTime now = epoch();
    QList<bool> delivered(frames->size(), false);
    bool tampered = false;
    bool completed = false;
    for (int step = 0; step < 4 * frames->size() + 8 && !in.atEnd(); ++step) {
        const int index = in.uint16() % frames->size();
        const std::uint8_t action = in.byte();
        QByteArray value = frames->at(index);
        if (action % 16 == 0) {
            // Corrupt one byte of the frame.
            const int at = in.uint16() % value.size();
            value[at] = char(value[at] ^ (in.byte() | 1));
            tampered = true;
        } else if (action % 16 == 1) {
            now = now.addSecs(in.byte() % 12);  // may age the pending message out
            tampered = true;
        }
        const auto result = reassembler.accept(value, now);
        checkReassemblerLimits(reassembler);
        if (result.outcome == BLEPayloadReassembler::Result::Outcome::complete) {
            if (!tampered) require(result.message == payload, "reassembled bytes equal the framed ones");
            if (result.message == payload) completed = true;
            delivered.fill(false);
            continue;
        }
        if (!tampered) delivered[index] = true;
    }
    if (!tampered && !completed) {
        // Every frame not yet given was never sent: send the missing ones now, in order.
        for (int i = 0; i < frames->size(); ++i) {
            if (delivered[i]) continue;
            const auto result = reassembler.accept(frames->at(i), now);
            checkReassemblerLimits(reassembler);
            if (result.outcome == BLEPayloadReassembler::Result::Outcome::complete) {
                require(result.message == payload, "late completion equals the framed bytes");
                completed = true;
            }
        }
        require(completed, "an untouched message completes");
    }
}

// Arbitrary bytes as an envelope, to a fresh channel and to one that already opened counter 7.
void fuzzEnvelopeBytes(Input& in) {
    const QByteArray bytes = in.rest();
    for (const bool primed : {false, true}) {
        BLESessionCrypto receiver = channel();
        if (primed) {
            BLESessionCrypto sender = channel();
            for (int i = 0; i < 7; ++i) (void)sender.seal("x");
            (void)receiver.open(sender.seal("x"));
        }
        const auto before = receiver.lastReceivedCounter();
        try {
            (void)receiver.open(bytes);
            // Forging a tag by chance is not a thing a fuzzer does.
            fail("an arbitrary envelope opened");
        } catch (const BLESessionCryptoError&) {
            require(receiver.lastReceivedCounter() == before, "a refused envelope moves no counter");
        }
    }
}

// A fuzzed plaintext sealed for real, then written back with fuzzed changes to the flag, the
// counter, the box and the JSON around them: exactly the untouched envelope opens, and only
// once; counters move only on success.
void fuzzSealedEnvelope(Input& in) {
    BLESessionCrypto sender = channel();
    BLESessionCrypto receiver = channel();
    const std::uint8_t flags = in.byte();
    const std::uint64_t skip = in.byte();
    const std::uint64_t priorCounter = in.byte();
    const QByteArray plaintext = in.bytes(in.uint16() % 4096);
    if (flags & 1) {
        // Let the receiver have opened an earlier message.
        BLESessionCrypto earlier = channel();
        for (std::uint64_t i = 0; i < priorCounter; ++i) (void)earlier.seal({});
        (void)receiver.open(earlier.seal({}));
    }
    for (std::uint64_t i = 0; i < skip; ++i) (void)sender.seal({});
    const QByteArray sealed = sender.seal(plaintext, in.bytes(12).leftJustified(12, '\0'));
    const BLESealedEnvelope genuine = json::platformJSONDecoder().decode<BLESealedEnvelope>(sealed);
    require(genuine.encrypted && genuine.counter == skip, "sealed counter");
    require(genuine.box.size() == plaintext.size() + 28, "sealed box length");

    BLESealedEnvelope changed = genuine;
    QByteArray text;
    bool untouched = true;
    switch (in.byte() % 6) {
    case 0:
        text = sealed;
        break;
    case 1:  // another counter
        changed.counter = in.uint64() & 0x7fffffffffffffffull;
        untouched = changed.counter == genuine.counter;
        text = json::platformJSONEncoder().encode(changed);
        break;
    case 2:  // the flag off
        changed.encrypted = false;
        untouched = false;
        text = json::platformJSONEncoder().encode(changed);
        break;
    case 3: {  // one box byte changed, or the box cut
        const int at = in.uint16() % changed.box.size();
        if (in.byte() & 1) changed.box[at] = char(changed.box[at] ^ (in.byte() | 1));
        else changed.box.truncate(at);
        untouched = false;
        text = json::platformJSONEncoder().encode(changed);
        break;
    }
    case 4:  // the same values in another JSON form: other key order, spaces, extra keys
        text = QByteArray(" {\"box\" : \"") + genuine.box.toBase64() + "\", \"extra\": [1, {\"counter\": 99}]," +
               "\"counter\":" + QByteArray::number(qulonglong(genuine.counter)) + ".0e0 ,\"encrypted\":true}\n";
        break;
    default: {  // one byte of the JSON text changed: it may or may not still be the same envelope
        text = sealed;
        const int at = in.uint16() % text.size();
        text[at] = char(in.byte());
        try {
            untouched = json::platformJSONDecoder().decode<BLESealedEnvelope>(text) == genuine;
        } catch (const json::DecodingError&) {
            untouched = false;
        }
        break;
    }
    }

    const auto before = receiver.lastReceivedCounter();
    const bool fresh = !before || *before < genuine.counter;
    std::optional<QByteArray> opened;
    try {
        opened = receiver.open(text);
    } catch (const BLESessionCryptoError& error) {
        require(receiver.lastReceivedCounter() == before, "a refused envelope moves no counter");
        if (untouched) {
            require(!fresh, "the genuine envelope opens");
            require(error.kind() == BLESessionCryptoError::Kind::replayDetected, "an old genuine envelope is a replay");
        }
    }
    if (opened) {
        require(untouched && fresh, "only the genuine fresh envelope opens");
        require(*opened == plaintext, "opened bytes equal the sealed ones");
        require(receiver.lastReceivedCounter() == genuine.counter, "counter recorded");
        try {
            (void)receiver.open(text);
            fail("a replay opened");
        } catch (const BLESessionCryptoError& error) {
            require(error.kind() == BLESessionCryptoError::Kind::replayDetected, "the replay is refused as such");
        }
    }
}

std::optional<BLESealedEnvelope> platformDecoded(const QByteArray& text) {
    try {
        return json::platformJSONDecoder().decode<BLESealedEnvelope>(text);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

// The envelope's own reader against the platform decoder, on arbitrary text and on the usual
// form around a fuzzed counter text and box text: they accept and refuse alike, with equal
// values.
void fuzzEnvelopeReader(Input& in) {
    QByteArray text;
    if (in.byte() & 1) {
        text = in.rest();
    } else {
        const QByteArray counter = in.bytes(in.byte() % 24);
        text = "{\"encrypted\":true,\"counter\":" + counter + ",\"box\":\"" + in.rest() + "\"}";
    }
    std::optional<BLESealedEnvelope> own;
    try {
        own = BLESealedEnvelope::decode(text);
    } catch (const json::DecodingError&) {
    }
    require(own == platformDecoded(text), "the envelope reader agrees with the platform decoder");
}

// The envelope's own writer against the platform encoder.
void fuzzEnvelopeWriter(Input& in) {
    const BLESealedEnvelope envelope{bool(in.byte() & 1), in.uint64() >> (in.byte() % 64), in.rest()};
    QByteArray own;
    try {
        own = envelope.encode();
    } catch (const json::EncodingError&) {
        require(envelope.counter > std::uint64_t(std::numeric_limits<std::int64_t>::max()), "only huge counters fail");
        return;
    }
    require(own == json::platformJSONEncoder().encode(envelope), "the envelope writer writes the platform's bytes");
    require(platformDecoded(own) == envelope, "the platform reads the written envelope back");
}

// Every vector path of the Base64 code this processor has against the plain one.
void fuzzBase64Paths(Input& in) {
    const QByteArray bytes = in.rest();
    using Unit = StrictBase64::VectorUnit;
    QByteArray plainText;
    StrictBase64::append(plainText, bytes, Unit::none);
    require(plainText == bytes.toBase64(), "plain Base64 equals Qt's");
    QByteArray plainBytes;
    const bool plainRead = StrictBase64::decode(bytes, plainBytes, Unit::none);
    for (const Unit unit : {Unit::avx2, Unit::avx512vbmi}) {
        if (unit > StrictBase64::bestVectorUnit()) continue;
        QByteArray text;
        StrictBase64::append(text, bytes, unit);
        require(text == plainText, "vector Base64 text equals the plain one");
        QByteArray read;
        const bool ok = StrictBase64::decode(bytes, read, unit);
        require(ok == plainRead && (!ok || read == plainBytes), "vector Base64 reading equals the plain one");
        QByteArray back;
        require(StrictBase64::decode(text, back, unit) && back == bytes, "vector Base64 round trip");
    }
}

template <typename T>
void decodeAndReencode(const QByteArray& bytes) {
    T value;
    try {
        value = T::decode(bytes);
    } catch (const json::DecodingError&) {
        return;
    }
    QByteArray once;
    try {
        once = value.encode();
        // What this end writes, it and its peer read back to the same message.
        const QByteArray twice = T::decode(once).encode();
        require(once == twice, "encoding is stable");
    } catch (const json::EncodingError&) {
        fail("a decoded message fails to encode");
    } catch (const json::DecodingError&) {
        fail("an encoded message fails to decode");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    switch (in.byte() % 10) {
    case 0: fuzzFrame(in); break;
    case 1: fuzzRawReassembly(in); break;
    case 2: fuzzFramedDelivery(in); break;
    case 3: fuzzEnvelopeBytes(in); break;
    case 4: fuzzSealedEnvelope(in); break;
    case 5: decodeAndReencode<BLEAuthMessage>(in.rest()); break;
    case 6: decodeAndReencode<SecureCommand>(in.rest()); break;
    case 7: fuzzEnvelopeReader(in); break;
    case 8: fuzzEnvelopeWriter(in); break;
    default: fuzzBase64Paths(in); break;
    }
    return 0;
}
