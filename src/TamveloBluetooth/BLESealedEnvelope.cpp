#include "TamveloBluetooth/BLESealedEnvelope.h"

#include "Platform/JSONCoding.h"
#include "TamveloBluetooth/StrictBase64.h"

#include <limits>

namespace tamvelo {

namespace {
constexpr QByteArrayView head("{\"encrypted\":true,\"counter\":");
constexpr QByteArrayView middle(",\"box\":\"");
constexpr QByteArrayView tail("\"}");

// The counter as the platform coder writes it: "0", or digits without a leading zero that
// stay within the signed 64-bit range. Advances `at` past the digits.
bool readCounter(QByteArrayView text, qsizetype& at, std::uint64_t& counter) {
    const qsizetype start = at;
    counter = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (at - start == 19) return false;
        counter = counter * 10 + std::uint64_t(text[at] - '0');
        ++at;
    }
    const qsizetype digits = at - start;
    if (digits == 0 || (digits > 1 && text[start] == '0')) return false;
    return counter <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
}

// The usual form only; nothing for any other text.
bool readUsualForm(QByteArrayView text, BLESealedEnvelope& envelope) {
    if (!text.startsWith(head) || !text.endsWith(tail)) return false;
    qsizetype at = head.size();
    if (!readCounter(text, at, envelope.counter)) return false;
    if (text.sliced(at).size() < middle.size() + tail.size() || !text.sliced(at).startsWith(middle)) return false;
    at += middle.size();
    envelope.encrypted = true;
    return StrictBase64::decode(text.sliced(at, text.size() - tail.size() - at), envelope.box);
}
}  // namespace

QByteArray BLESealedEnvelope::encode() const { return encode(encrypted, counter, box); }

QByteArray BLESealedEnvelope::encode(bool encrypted, std::uint64_t counter, QByteArrayView box) {
    if (counter > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        throw json::EncodingError(QStringLiteral("The counter is beyond the range of a JSON integer."));
    QByteArray out;
    out.reserve(head.size() + 20 + middle.size() + (box.size() + 2) / 3 * 4 + tail.size());
    out.append(encrypted ? head : QByteArrayView("{\"encrypted\":false,\"counter\":"));
    char digits[20];
    qsizetype count = 0;
    do {
        digits[sizeof digits - 1 - count++] = char('0' + counter % 10);
        counter /= 10;
    } while (counter != 0);
    out.append(digits + sizeof digits - count, count);
    out.append(middle);
    StrictBase64::append(out, box);
    out.append(tail);
    return out;
}

BLESealedEnvelope BLESealedEnvelope::decode(QByteArrayView bytes) {
    BLESealedEnvelope envelope;
    decode(bytes, envelope);
    return envelope;
}

void BLESealedEnvelope::decode(QByteArrayView bytes, BLESealedEnvelope& envelope) {
    if (readUsualForm(bytes, envelope)) return;
    envelope = json::platformJSONDecoder().decode<BLESealedEnvelope>(bytes);
}

}  // namespace tamvelo
