#pragma once
// Turns the values received on one characteristic from one peer back into whole messages:
// frames of up to four messages may arrive interleaved and in any order; an unframed value is
// a whole message by itself. Not thread-safe; logs nothing; never traps on any input.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <cstdint>

#include "TamveloBluetooth/BLEPayloadTransport.h"

namespace tamvelo {

class BLEPayloadReassembler {
public:
    struct PendingMessage {
        int fragmentCount = 0;
        int totalLength = 0;
        QMap<int, QByteArray> fragments;  // by frame index
        QDateTime lastUpdated;
    };

    struct Result {
        enum class Outcome { complete, incomplete, rejected };
        Outcome outcome = Outcome::rejected;
        QByteArray message;  // complete only
    };

    // A pending message is dropped once this long has passed since its last new fragment.
    double fragmentLifetime = 10.0;
    int maximumPendingMessages = 4;
    // The owner may empty this at any time (some do after a rejected outcome).
    QHash<std::uint32_t, PendingMessage> pendingMessages;

    Result accept(QByteArrayView data, const QDateTime& now);

private:
    Result addFragment(BLEPayloadTransport::Frame frame, const QDateTime& now);
    void evictOldestIfFull();
    bool isFresh(const PendingMessage& entry, const QDateTime& now) const;
};

}  // namespace tamvelo
