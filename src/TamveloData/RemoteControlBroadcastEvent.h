#pragma once
// The only event names used on a control session's realtime channel.
#include <QString>

namespace tamvelo::RemoteControlBroadcastEvent {

inline const QString request = QStringLiteral("tvl:request");            // controller to host
inline const QString response = QStringLiteral("tvl:response");          // host to controller
inline const QString notification = QStringLiteral("tvl:notification");  // host to all controllers
inline const QString revoke = QStringLiteral("system:revoke");           // host to all controllers
inline const QString stateRequest = QStringLiteral("state:request");     // controller to host

}  // namespace tamvelo::RemoteControlBroadcastEvent
