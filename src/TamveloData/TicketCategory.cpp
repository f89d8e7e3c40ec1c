#include "TamveloData/TicketCategory.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::TicketCategoryInfo {

QString displayName(TicketCategory value) {
    switch (value) {
    case TicketCategory::bugReport: return L10n::Support::categoryBugReport();
    case TicketCategory::featureRequest: return L10n::Support::categoryFeatureRequest();
    case TicketCategory::accountBilling: return L10n::Support::categoryAccountBilling();
    case TicketCategory::generalQuestion: return L10n::Support::categoryGeneralQuestion();
    }
    return {};
}

QString systemImageName(TicketCategory value) {
    switch (value) {
    case TicketCategory::bugReport: return QStringLiteral("ladybug.fill");
    case TicketCategory::featureRequest: return QStringLiteral("lightbulb.fill");
    case TicketCategory::accountBilling: return QStringLiteral("creditcard.fill");
    case TicketCategory::generalQuestion: return QStringLiteral("questionmark.circle.fill");
    }
    return {};
}

}  // namespace tamvelo::TicketCategoryInfo
