#pragma once
// One notification frame waiting for room in the radio's transmit queue.
#include <QByteArray>
#include <QUuid>
#include <cstdint>

namespace tamvelo {

struct PendingNotification {
    QUuid characteristic;
    QByteArray data;
    QUuid central;
    std::uint64_t messageSequence = 0;
    bool isResumingPartialMessage = false;  // part of the message already left: it must be completed
};

}  // namespace tamvelo
