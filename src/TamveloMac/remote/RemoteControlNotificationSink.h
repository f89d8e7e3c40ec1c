#pragma once
// Where the host's state notifications go: the session's realtime channel, which stamps each
// with its epoch and sequence number. Main thread only; sending never fails towards the caller.
#include "TamveloDomain/AnyCodableValue.h"

#include <QCoroTask>

namespace tamvelo {

class RemoteControlNotificationSink {
public:
    virtual ~RemoteControlNotificationSink() = default;
    // Returns once the notification has been handed on, or dropped after a failure.
    virtual QCoro::Task<> sendNotification(QString method, AnyCodableObject params) = 0;
};

}  // namespace tamvelo
