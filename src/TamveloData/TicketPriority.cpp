#include "TamveloData/TicketPriority.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::TicketPriorityInfo {

QString displayName(TicketPriority value) {
    switch (value) {
    case TicketPriority::low: return L10n::Support::priorityLow();
    case TicketPriority::normal: return L10n::Support::priorityNormal();
    case TicketPriority::high: return L10n::Support::priorityHigh();
    case TicketPriority::urgent: return L10n::Support::priorityUrgent();
    }
    return {};
}

QString systemImageName(TicketPriority value) {
    switch (value) {
    case TicketPriority::low: return QStringLiteral("arrow.down");
    case TicketPriority::normal: return QStringLiteral("minus");
    case TicketPriority::high: return QStringLiteral("arrow.up");
    case TicketPriority::urgent: return QStringLiteral("exclamationmark.2");
    }
    return {};
}

}  // namespace tamvelo::TicketPriorityInfo
