#pragma once
// The two tabs of the recipient's sharing hub.
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tamvelo {

enum class SharingHubTab { invitations, contacts };

namespace SharingHubTabInfo {
inline constexpr std::array allCases{SharingHubTab::invitations, SharingHubTab::contacts};
QString rawValue(SharingHubTab tab);
// Exact match, case included.
std::optional<SharingHubTab> fromRawValue(QStringView text);
inline QString id(SharingHubTab tab) { return rawValue(tab); }
// The localised tab title; GUI thread only.
QString title(SharingHubTab tab);
}  // namespace SharingHubTabInfo

}  // namespace tamvelo
