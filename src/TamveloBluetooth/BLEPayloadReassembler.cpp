#include "TamveloBluetooth/BLEPayloadReassembler.h"

namespace tamvelo {

namespace {
using Outcome = BLEPayloadReassembler::Result::Outcome;
BLEPayloadReassembler::Result rejected() { return {Outcome::rejected, {}}; }
BLEPayloadReassembler::Result incomplete() { return {Outcome::incomplete, {}}; }
}  // namespace

BLEPayloadReassembler::Result BLEPayloadReassembler::accept(QByteArrayView data, const QDateTime& now) {
    if (!BLEPayloadTransport::isFramed(data)) {
        if (data.isEmpty() || data.size() > BLEPayloadTransport::largestPayload) return rejected();
        return {Outcome::complete, data.toByteArray()};
    }
    for (auto it = pendingMessages.begin(); it != pendingMessages.end();) {
        if (isFresh(it.value(), now)) ++it;
        else it = pendingMessages.erase(it);
    }
    auto frame = BLEPayloadTransport::parseFrame(data);
    if (!frame) return rejected();
    return addFragment(std::move(*frame), now);
}

BLEPayloadReassembler::Result BLEPayloadReassembler::addFragment(BLEPayloadTransport::Frame frame,
                                                                 const QDateTime& now) {
    auto it = pendingMessages.find(frame.messageId);
    if (it != pendingMessages.end()) {
        PendingMessage& entry = it.value();
        if (entry.fragmentCount != frame.count || entry.totalLength != frame.totalLength) {
            pendingMessages.erase(it);
            return rejected();
        }
        const auto held = entry.fragments.constFind(frame.index);
        if (held != entry.fragments.cend()) {
            if (held.value() == frame.payload) return incomplete();
            pendingMessages.erase(it);
            return rejected();
        }
        qsizetype stored = 0;
        for (const QByteArray& chunk : std::as_const(entry.fragments)) stored += chunk.size();
        if (stored + frame.payload.size() > entry.totalLength) {
            pendingMessages.erase(it);
            return rejected();
        }
        entry.fragments.insert(frame.index, std::move(frame.payload));
        entry.lastUpdated = now;
    } else {
        if (frame.totalLength < frame.payload.size()) return rejected();
        evictOldestIfFull();
        PendingMessage entry;
        entry.fragmentCount = frame.count;
        entry.totalLength = frame.totalLength;
        entry.fragments.insert(frame.index, std::move(frame.payload));
        entry.lastUpdated = now;
        it = pendingMessages.insert(frame.messageId, std::move(entry));
    }

    PendingMessage& entry = it.value();
    if (entry.fragments.size() < entry.fragmentCount) return incomplete();
    QByteArray joined;
    joined.reserve(entry.totalLength);
    // Keys are exactly 0 ... count - 1 here, and the map keeps them in order.
    for (const QByteArray& chunk : std::as_const(entry.fragments)) joined.append(chunk);
    const bool whole = joined.size() == entry.totalLength;
    pendingMessages.erase(it);
    if (!whole) return rejected();
    return {Outcome::complete, std::move(joined)};
}

void BLEPayloadReassembler::evictOldestIfFull() {
    if (pendingMessages.size() < maximumPendingMessages) return;
    auto oldest = pendingMessages.begin();
    for (auto it = pendingMessages.begin(); it != pendingMessages.end(); ++it)
        if (it.value().lastUpdated < oldest.value().lastUpdated) oldest = it;
    if (oldest != pendingMessages.end()) pendingMessages.erase(oldest);
}

bool BLEPayloadReassembler::isFresh(const PendingMessage& entry, const QDateTime& now) const {
    if (!entry.lastUpdated.isValid() || !now.isValid()) return false;
    const qint64 ageMs = entry.lastUpdated.msecsTo(now);
    return ageMs >= 0 && double(ageMs) < fragmentLifetime * 1000.0;
}

}  // namespace tamvelo
