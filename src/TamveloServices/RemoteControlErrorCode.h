#pragma once
// The JSON-RPC error codes that remote control answers with.
#include <QtGlobal>

namespace tamvelo::RemoteControlErrorCode {

inline constexpr qint64 methodNotFound = -32601;
inline constexpr qint64 invalidParams = -32602;
inline constexpr qint64 notSupported = -32000;       // the current engine cannot do it
inline constexpr qint64 preconditionFailed = -32001;  // a jump without an active slideshow
inline constexpr qint64 internalError = -32603;

}  // namespace tamvelo::RemoteControlErrorCode
