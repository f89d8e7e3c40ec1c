#include "TamveloData/SharingHubTab.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::SharingHubTabInfo {

QString rawValue(SharingHubTab tab) {
    return tab == SharingHubTab::invitations ? QStringLiteral("invitations") : QStringLiteral("contacts");
}

std::optional<SharingHubTab> fromRawValue(QStringView text) {
    for (SharingHubTab tab : allCases)
        if (text == rawValue(tab)) return tab;
    return std::nullopt;
}

QString title(SharingHubTab tab) {
    return tab == SharingHubTab::invitations ? L10n::Sharing::invitations() : L10n::Sharing::contacts();
}

}  // namespace tamvelo::SharingHubTabInfo
