#pragma once
// Delivers the network path: the current one shortly after start(), then one for every
// change, until cancel(). The handler may be called on any thread; callers hop to their own.
#include "Platform/NetworkPath.h"

#include <functional>

namespace tamvelo {

class NetworkPathSource {
public:
    using Handler = std::function<void(const NetworkPath&)>;

    virtual ~NetworkPathSource() = default;

    // Called once. The source keeps `handler` until cancel() or its own end.
    virtual void start(Handler handler) = 0;
    // Stops delivery for good; a cancelled source cannot be started again.
    virtual void cancel() = 0;
};

}  // namespace tamvelo
