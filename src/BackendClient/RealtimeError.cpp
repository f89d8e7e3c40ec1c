#include "BackendClient/RealtimeError.h"

namespace tamvelo {

QString RealtimeError::localizedDescription() const {
    switch (m_kind) {
    case Kind::Refused:
        return m_reason.isEmpty() ? QStringLiteral("The realtime service refused the request.")
                                  : QStringLiteral("The realtime service refused the request: ") + m_reason;
    case Kind::TimedOut:
        return QStringLiteral("The realtime service did not answer in time.");
    case Kind::Closed:
        return QStringLiteral("The realtime channel was closed.");
    case Kind::InvalidRequest:
        return QStringLiteral("Invalid realtime request: ") + m_reason;
    }
    return {};
}

}  // namespace tamvelo
