#include "TamveloData/TicketStatus.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::TicketStatusInfo {

QString displayName(TicketStatus value) {
    switch (value) {
    case TicketStatus::open: return L10n::Support::statusOpen();
    case TicketStatus::inProgress: return L10n::Support::statusInProgress();
    case TicketStatus::waitingOnUser: return L10n::Support::statusWaitingOnUser();
    case TicketStatus::resolved: return L10n::Support::statusResolved();
    case TicketStatus::closed: return L10n::Support::statusClosed();
    }
    return {};
}

QString systemImageName(TicketStatus value) {
    switch (value) {
    case TicketStatus::open: return QStringLiteral("circle");
    case TicketStatus::inProgress: return QStringLiteral("arrow.triangle.2.circlepath");
    case TicketStatus::waitingOnUser: return QStringLiteral("clock.fill");
    case TicketStatus::resolved: return QStringLiteral("checkmark.circle.fill");
    case TicketStatus::closed: return QStringLiteral("xmark.circle.fill");
    }
    return {};
}

bool isActive(TicketStatus status) {
    return status == TicketStatus::open || status == TicketStatus::inProgress || status == TicketStatus::waitingOnUser;
}

}  // namespace tamvelo::TicketStatusInfo
