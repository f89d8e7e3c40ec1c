#pragma once
// Runs one TVL request from a remote against a dispatch target and answers it: a fixed
// success, a small result object, or a JSON-RPC error with an exact English message. Checks
// capabilities and parameters before it calls the target; keeps no state and logs nothing.
// Created per request on the main thread, where the target lives.
#include "TamveloDomain/TVLJsonRpc.h"

namespace tamvelo {

class TVLDispatchTarget;
struct TVLCapabilities;

class RemoteControlCommandDispatcher {
public:
    explicit RemoteControlCommandDispatcher(TVLDispatchTarget& target) : m_target(target) {}

    // Never throws. The response repeats the request's id and holds a result or an error.
    TVLJsonRpcResponse dispatch(const TVLJsonRpcRequest& request) const;

    // {"ok": true}: the command was handed to the current engine (which may finish later).
    static AnyCodableValue okResult();

private:
    TVLJsonRpcResponse gotoSlide(const TVLJsonRpcRequest& request, const TVLCapabilities& capabilities) const;
    TVLJsonRpcResponse notes(const TVLJsonRpcRequest& request) const;

    TVLDispatchTarget& m_target;
};

}  // namespace tamvelo
