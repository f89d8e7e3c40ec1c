#pragma once
// Which scripts the scripts list shows and in which order. Neither is stored or sent.
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tamvelo {

enum class ScriptsFilter { all, standalone, linked };
enum class ScriptsSort { recent, alphabetical, duration };

namespace ScriptsFilterInfo {
inline constexpr std::array allCases{ScriptsFilter::all, ScriptsFilter::standalone, ScriptsFilter::linked};
QString rawValue(ScriptsFilter filter);
// Exactly one of the raw values (case-sensitive), or none.
std::optional<ScriptsFilter> fromRawValue(QStringView text);
// The label in the chosen language.
QString displayName(ScriptsFilter filter);
}  // namespace ScriptsFilterInfo

namespace ScriptsSortInfo {
inline constexpr std::array allCases{ScriptsSort::recent, ScriptsSort::alphabetical, ScriptsSort::duration};
QString rawValue(ScriptsSort sort);
std::optional<ScriptsSort> fromRawValue(QStringView text);
QString displayName(ScriptsSort sort);
}  // namespace ScriptsSortInfo

}  // namespace tamvelo
